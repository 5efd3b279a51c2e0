#pragma once

#include <QString>

#include <optional>

// Folders only this user can reach, under the per-user runtime directory: files handed to other
// programs (drag-out) are written there, never directly into the shared /tmp.
namespace PrivateRuntimeFolder {

// <runtime directory>/<name>, created with mode 0700 when missing and made 0700 when looser; none
// when there is no runtime directory or the path is not a directory of ours (a planted symlink,
// another user's folder).
std::optional<QString> ensure(const QString& name);

}  // namespace PrivateRuntimeFolder
