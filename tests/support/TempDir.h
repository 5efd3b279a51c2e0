#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder that also serves as HOME and the XDG folders for code that reads them.
struct TempHome {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
};
