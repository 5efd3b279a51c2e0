#pragma once

#include "Models/ExportOptions.h"

class QSettings;

// The user's export options between runs, under "korvane.export.". Loading never fails: a missing
// or wrongly typed value gives that field's default.
namespace ExportPreferencesStore {

ExportOptions defaults();

ExportOptions load();
ExportOptions load(const QSettings& settings);

// Writes all ten keys, values as they are (no clamping).
void save(const ExportOptions& options);
void save(const ExportOptions& options, QSettings& settings);

}  // namespace ExportPreferencesStore
