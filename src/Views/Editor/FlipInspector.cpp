/*
 * Lays out a header, a hint and two self-painted buttons whose clicks call the view model's flips
 * directly. FlipButton measures and paints with the same two font helpers, so its height follows
 * the fonts, while the paddings are repeated in sizeHint and paintEvent and must be changed
 * together. The panel keeps no state of its own.
 */
#include "Views/Editor/FlipInspector.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/InspectorParts.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// An icon, a semibold title over a subtitle, on a card-coloured tile across the panel.
class FlipButton : public StudioButton {
public:
    FlipButton(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent)
        : StudioButton(parent), symbol_(symbol), title_(title), subtitle_(subtitle) {
        // The title is painted, not set as the button's text, so assistive tools need it as the
        // accessible name.
        setAccessibleName(title);
        // Fixed vertically, so the height is exactly the one sizeHint computes; the width of 200
        // there is only a starting wish.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // The taller of the text block and the 20-point icon, plus 12 above and below. Font
        // heights of 16 and 13 give 16 + 2 + 13 = 31, so the button is 55 high.
        const double text = QFontMetricsF(titleFont()).height() + 2 + QFontMetricsF(subtitleFont()).height();
        return {200, int(std::ceil(std::max(text, 20.0) + 24))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // While the button is held down the tile darkens slightly, which is its only pressed
        // feedback.
        RoundedFill::rect(painter, QRectF(rect()), 10,
                          isDown() ? StudioTheme::cardBackground(this).darker(108) : StudioTheme::cardBackground(this));
        const QColor ink = StudioTheme::primaryText(this);
        // The icon is centred in a column 28 wide: (28 - 20) / 2 gives the extra 4 after the inset
        // of 12.
        SymbolIcons::paint(painter, QRectF(12 + 4, (height() - 20) / 2.0, 20, 20), symbol_, ink);
        // Inset, icon column and gap put the text at 48; at a width of 200 it has 200 - 48 - 12 =
        // 140 to use.
        const double x = 12 + 28 + 8;
        const double titleHeight = QFontMetricsF(titleFont()).height();
        const double subtitleHeight = QFontMetricsF(subtitleFont()).height();
        // Centres both lines as one block. At height 55 with fonts of 16 and 13, top is 12 and the
        // subtitle starts at 30.
        const double top = (height() - titleHeight - 2 - subtitleHeight) / 2;
        painter.setFont(titleFont());
        painter.setPen(ink);
        painter.drawText(QRectF(x, top, width() - x - 12, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title_);
        painter.setFont(subtitleFont());
        painter.setPen(StudioTheme::subtleText(this));
        painter.drawText(QRectF(x, top + titleHeight + 2, width() - x - 12, subtitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, subtitle_);
    }

private:
    static QFont titleFont() { return StudioFonts::system(13, QFont::DemiBold); }
    static QFont subtitleFont() { return StudioFonts::system(11); }

    QString symbol_;
    QString title_;
    QString subtitle_;
};

}  // namespace

FlipInspector::FlipInspector(EditorViewModel& vm, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = InspectorParts::column(this);
    column->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("镜像反转")), std::nullopt, this));
    column->addWidget(InspectorParts::hint(
        L10n::text(QStringLiteral("一键对整张图片做水平（左右）或垂直（上下）无损镜像翻转，支持随时撤销。")), 12,
        this));
    auto* buttons = new QVBoxLayout;
    // The nested layout gives the two buttons their own gap, apart from the column's spacing.
    buttons->setSpacing(10);
    auto* horizontal =
        new FlipButton(QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right"),
                       L10n::text(QStringLiteral("水平反转")), L10n::text(QStringLiteral("左右镜像翻转")), this);
    // The connection ends with the panel, but vm is captured by reference and must live at least
    // as long.
    connect(horizontal, &QAbstractButton::clicked, this, [&vm] { vm.flipHorizontal(); });
    auto* vertical =
        new FlipButton(QStringLiteral("arrow.up.and.down.righttriangle.up.righttriangle.down"),
                       L10n::text(QStringLiteral("垂直反转")), L10n::text(QStringLiteral("上下镜像翻转")), this);
    connect(vertical, &QAbstractButton::clicked, this, [&vm] { vm.flipVertical(); });
    buttons->addWidget(horizontal);
    buttons->addWidget(vertical);
    column->addLayout(buttons);
}
