/*
 * Stacks a wrapping heading over a painted panel and hands callers the panel and its layout to
 * fill.
 */
#include "Views/Settings/SettingsCard.h"

#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Settings/SettingsControls.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A bare widget that paints its own box behind the children laid over it.
class CardPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SettingsControls::paintBox(painter, rect(), 9.5, StudioTheme::cardBackground(this), StudioTheme::border(this));
    }
};

}  // namespace

SettingsCard::SettingsCard(const QString& title, QWidget* parent) : QWidget(parent), panel_(new CardPanel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* heading =
        new StudioLabel(title, StudioTheme::Role::subtleText, StudioFonts::system(11, QFont::DemiBold), this);
    heading->setWordWrap(true);
    heading->setObjectName(QStringLiteral("settingsCardTitle"));
    column->addWidget(heading);
    column->addWidget(panel_);
    // Installed on the panel, so widgets added through content() become the panel's children.
    content_ = new QVBoxLayout(panel_);
    content_->setContentsMargins(10, 8, 10, 8);
    content_->setSpacing(6);
    content_->setAlignment(Qt::AlignTop);
    // Maximum makes the hinted height the upper limit: spare height in a tab goes elsewhere, not
    // into the card.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}
