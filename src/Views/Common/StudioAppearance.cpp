/*
 * Decides between light and dark and gives the whole application the matching palette. A new
 * preference, or a portal signal while the preference is `system`, runs apply(), which resolves
 * the scheme, switches the icons, sets the palette and announces the result if it differs from the
 * last one.
 */
#include "Views/Common/StudioAppearance.h"

#include "Platform/Desktop/ColorSchemePortal.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioStyle.h"
#include "Views/Common/StudioTheme.h"

#include <QApplication>
#include <QStyle>

namespace {

QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)), 1.0f);
}

}  // namespace

StudioAppearance& StudioAppearance::shared() {
    static StudioAppearance* instance = new StudioAppearance;  // lives for the whole run
    return *instance;
}

StudioAppearance::StudioAppearance() {
    // Has to be read before the first apply(): after that the application palette is the one set
    // here and says nothing about the desktop.
    systemPaletteIsDark_ = QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
    // The name is read first, because setStyle() deletes the style it replaces.
    QApplication::setStyle(new StudioStyle(QApplication::style()->name()));
    portal_ = new ColorSchemePortal(this);
    connect(portal_, &ColorSchemePortal::preferenceChanged, this, [this] {
        if (preference_ == Preference::system) apply();
    });
    apply();
}

// Depends on its arguments alone. Under `system` the desktop's stated wish wins, and the sampled
// palette decides only when there is none: no wish and a dark palette give dark.
bool StudioAppearance::resolve(Preference preference, std::optional<bool> desktopPrefersDark,
                               bool systemPaletteIsDark) {
    switch (preference) {
    case Preference::light: return false;
    case Preference::dark: return true;
    case Preference::system: return desktopPrefersDark.value_or(systemPaletteIsDark);
    }
    return false;
}

// What `system` would give right now, whichever preference is set.
bool StudioAppearance::desktopIsDark() const {
    return resolve(Preference::system, ColorSchemePortal::readPrefersDark(), systemPaletteIsDark_);
}

void StudioAppearance::setPreference(Preference preference) {
    if (preference_ == preference) return;
    preference_ = preference;
    apply();
}

void StudioAppearance::apply() {
    // The portal is asked only when its answer counts; a fixed preference ignores it.
    const std::optional<bool> desktop =
        preference_ == Preference::system ? ColorSchemePortal::readPrefersDark() : std::nullopt;
    const bool dark = resolve(preference_, desktop, systemPaletteIsDark_);
    // Comes before setPalette(), which notifies the widgets, so the icons have been told of the
    // scheme by then.
    SymbolIcons::followColorScheme(dark);
    QApplication::setPalette(palette(dark));
    const bool changed = dark != dark_;
    // Stored before the signal, so listeners run with the state already up to date; the comparison
    // above needs the old value.
    dark_ = dark;
    if (changed) emit appearanceChanged(dark);
}

QPalette StudioAppearance::palette(bool dark) {
    using StudioTheme::Role;
    const QColor window = StudioTheme::color(Role::topBarBackground, dark);
    const QColor card = StudioTheme::color(Role::cardBackground, dark);
    // Blended to opaque against the card, the surface used for Base and Button below.
    const QColor text = over(StudioTheme::color(Role::primaryText, dark), card);
    const QColor subtle = over(StudioTheme::color(Role::subtleText, dark), card);
    const QColor accent = StudioTheme::color(Role::accent, dark);
    QPalette p;
    p.setColor(QPalette::Window, window);
    // This text sits on the window colour, so it is blended against that instead of the card.
    p.setColor(QPalette::WindowText, over(StudioTheme::color(Role::primaryText, dark), window));
    p.setColor(QPalette::Base, card);
    p.setColor(QPalette::AlternateBase, StudioTheme::color(Role::panelBackground, dark));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, card);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, card);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, subtle);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Light, over(QColor(255, 255, 255, 40), card));
    p.setColor(QPalette::Midlight, over(StudioTheme::color(Role::border, dark), card));
    p.setColor(QPalette::Mid, over(StudioTheme::color(Role::border, dark), window));
    p.setColor(QPalette::Dark, over(QColor(0, 0, 0, 60), window));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 120));
    // Comes after the calls above: setColor() without a group writes all groups and would
    // overwrite the disabled colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, subtle);
    }
    return p;
}
