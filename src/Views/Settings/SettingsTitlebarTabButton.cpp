/*
 * Gives a settings tab button its object name, translated title and symbol, each looked up from
 * one tab value.
 */
#include "Views/Settings/SettingsTitlebarTabButton.h"

#include "Models/L10n.h"

SettingsTitlebarTabButton::SettingsTitlebarTabButton(SettingsTab tab, QWidget* parent)
    : StudioTabButton(parent), tab_(tab) {
    setObjectName(rawValue(tab));
    // tab_ is already initialised here, and title() reads it.
    setAccessibleName(title());
}

QString SettingsTitlebarTabButton::title() const { return L10n::text(rawValue(tab_)); }

QString SettingsTitlebarTabButton::symbol() const { return SettingsTabs::systemImage(tab_); }
