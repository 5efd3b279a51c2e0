#pragma once

#include "Models/Settings/AppAppearanceMode.h"
#include "Models/Capture/CaptureFilenameTemplate.h"
#include "Models/Capture/WindowCaptureShadowStyle.h"
#include "State/Settings/CaptureSettingRules.h"

// Every setting the store keeps under a key of its own, each described once:
//   ROW(type, getter, setter, key, value in a new store, reading rule of CaptureSettingRules)
// CaptureSettingsStore generates from each row its accessor, setter, change signal, the reading at
// creation and the write when the value changes; adding such a setting is one row here. The value in
// a new store may use the store's `environment_`.
#define KORVANE_CAPTURE_SETTINGS(ROW)                                                                                \
    ROW(AppAppearanceMode, appearance, setAppearance, "korvane.settings.appearance", AppAppearanceMode::system,      \
        RawTitle)                                                                                                    \
    ROW(bool, keepRunningInMenuBar, setKeepRunningInMenuBar, "korvane.settings.keepRunningInMenuBar", true, Boolean) \
    ROW(bool, hideMainWindowDuringCapture, setHideMainWindowDuringCapture,                                           \
        "korvane.settings.hideMainWindowDuringCapture", true, Boolean)                                               \
    ROW(WindowCaptureShadowStyle, windowShadowStyle, setWindowShadowStyle, "korvane.settings.windowShadowStyle",     \
        WindowCaptureShadowStyle::tightNoShadow, RawTitle)                                                           \
    ROW(bool, includeCursor, setIncludeCursor, "korvane.settings.includeCursor", false, Boolean)                     \
    ROW(bool, showCaptureMagnifier, setShowCaptureMagnifier, "korvane.settings.showCaptureMagnifier", true, Boolean) \
    ROW(int, timerDelaySeconds, setTimerDelaySeconds, "korvane.settings.timerDelaySeconds", 3, ThreeOrFive)          \
    ROW(bool, autoCopyToClipboard, setAutoCopyToClipboard, "korvane.settings.autoCopyToClipboard", true, Boolean)    \
    ROW(bool, copyOnClose, setCopyOnClose, "korvane.settings.copyOnClose", true, StrictBoolean)                      \
    ROW(bool, openInEditorAfterCapture, setOpenInEditorAfterCapture, "korvane.settings.openInEditorAfterCapture",    \
        true, Boolean)                                                                                               \
    ROW(QString, saveDirectoryPath, setSaveDirectoryPath, "korvane.settings.saveDirectoryPath",                      \
        environment_.picturesDirectory, NonEmptyText)                                                                \
    ROW(QString, filenameTemplate, setFilenameTemplate, "korvane.settings.filenameTemplate",                         \
        QString::fromLatin1(CaptureFilenameTemplate::defaultTemplate), NonEmptyText)                                 \
    ROW(bool, autoSaveToDisk, setAutoSaveToDisk, "korvane.settings.autoSaveToDisk", false, Boolean)
