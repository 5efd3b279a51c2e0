/*
 * Renders check boxes off screen over each pane colour and measures how clearly the indicator
 * stands out. A pixel's colour goes through relative luminance to a contrast ratio against the
 * pane, and the strongest pixel decides.
 */
#include "Views/Common/InspectorToggle.h"
#include "Views/Common/StudioAppearance.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QCheckBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double luminance(const QColor& c) {
    // The sRGB curve is undone per channel before weighting, since luminance is a sum of linear
    // light.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of arguments does not matter: equal colours
    // give 1, black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the drawn indicator and the pane it stands on.
double indicatorContrast(QCheckBox& box, const QColor& pane) {
    box.resize(box.sizeHint());
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(pane);
    // Leaving out the window background flag keeps the pane fill behind the box; with the default
    // flags the widget's own background could cover it.
    box.render(&image, {}, {}, QWidget::DrawChildren);
    QStyleOptionButton option;
    option.initFrom(&box);
    // Clipping to the image keeps the pixel reads below in range.
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box) & image.rect();
    double strongest = 1;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            strongest = std::max(strongest, contrast(image.pixelColor(x, y), pane));
    }
    return strongest;
}

// Every check box's box, ticked or not, stands out (3:1, the usual bar for controls) from each pane
// of both appearances: in dark mode the platform style outlined it darker than the dark panes.
TEST(StudioStyleTest, CheckBoxIndicatorsStandOutOnEveryPane) {
    using StudioTheme::Role;
    StudioAppearance& appearance = StudioAppearance::shared();
    for (const bool dark : {false, true}) {
        appearance.setPreference(dark ? StudioAppearance::Preference::dark : StudioAppearance::Preference::light);
        for (const Role pane :
             {Role::canvasBackground, Role::panelBackground, Role::cardBackground, Role::topBarBackground}) {
            for (const bool checked : {false, true}) {
                QCheckBox plain(QStringLiteral("Keep"));
                InspectorToggle toggle(QStringLiteral("Title text at the top"), StudioFonts::system(12.5));
                // The cast gives both list entries one pointer type, which the braced list needs.
                for (QCheckBox* box : {&plain, static_cast<QCheckBox*>(&toggle)}) {
                    box->setChecked(checked);
                    EXPECT_GE(indicatorContrast(*box, StudioTheme::color(pane, dark)), 3.0)
                        << (dark ? "dark" : "light") << " pane " << int(pane) << (checked ? " ticked " : " clear ")
                        << box->metaObject()->className();
                }
            }
        }
    }
    // The appearance is shared, so the preference is put back for tests that run later.
    appearance.setPreference(StudioAppearance::Preference::system);
}

}  // namespace
