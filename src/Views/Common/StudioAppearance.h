#pragma once

#include <QObject>
#include <QPalette>

#include <optional>

class ColorSchemePortal;

// The application-wide appearance: light, dark, or following the desktop. It sets the
// application palette from the theme, which every kit colour resolves against, and the widget style.
class StudioAppearance : public QObject {
    Q_OBJECT
public:
    enum class Preference { system, light, dark };

    static StudioAppearance& shared();

    void setPreference(Preference preference);
    Preference preference() const { return preference_; }
    bool isDark() const { return dark_; }
    // The desktop's own look, whatever the application chose: what the tray icon stands on.
    bool desktopIsDark() const;

    // The palette the kit uses for one appearance.
    static QPalette palette(bool dark);
    // With no desktop answer, the look of the palette the platform started with decides.
    static bool resolve(Preference preference, std::optional<bool> desktopPrefersDark, bool systemPaletteIsDark);

signals:
    void appearanceChanged(bool dark);

private:
    StudioAppearance();
    void apply();

    Preference preference_ = Preference::system;
    bool dark_ = false;
    bool systemPaletteIsDark_ = false;
    ColorSchemePortal* portal_ = nullptr;
};
