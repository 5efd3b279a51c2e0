#pragma once

#include "Models/ExportOptions.h"

class SettingsFile;

// The user's export options between runs, under "korvane.export.". Loading never fails: a missing
// or wrongly typed value gives that field's default.
namespace ExportPreferencesStore {

ExportOptions defaults();

ExportOptions load();
ExportOptions load(const SettingsFile& settings);

// Writes all ten keys, values as they are (no clamping).
void save(const ExportOptions& options);
void save(const ExportOptions& options, SettingsFile& settings);

}  // namespace ExportPreferencesStore
