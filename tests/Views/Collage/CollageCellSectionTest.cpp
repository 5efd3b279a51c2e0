#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Collage/CollageCellSection.h"
#include "Views/Common/DestructiveMark.h"
#include "Views/Common/StudioBorderedButton.h"
#include "support/fakes/FakeClipboard.h"

#include <QImage>
#include <QLayout>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

int largestChannelDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// The turn and mirror glyphs are drawn at the inspectors' icon side on whole pixels: each button
// shows exactly the glyph's own drawing at that side, not a smaller or resampled one. (At a device
// pixel ratio of 2 the same whole-pixel box is whole device pixels; render() into an image cannot
// give the widget that ratio, so the screen was looked at with QT_SCALE_FACTOR=2.)
TEST(CollageCellSectionTest, TurnAndMirrorSymbolsAreDrawnWholeAtTheInspectorSide) {
    FakeClipboard clipboard;
    CollageViewModel vm{clipboard};
    CollageCellSection section(vm);
    section.resize(300, section.sizeHint().height());
    section.layout()->activate();
    const struct {
        const char* tooltip;
        const char* symbol;
    } tools[] = {
        {"向左旋转 90°", "rotate.left"},
        {"向右旋转 90°", "rotate.right"},
        {"水平反转", "arrow.left.and.right.righttriangle.left.righttriangle.right"},
        {"垂直反转", "arrow.up.and.down.righttriangle.up.righttriangle.down"},
    };
    const int side = StudioBorderedButton::inspectorSymbolSide;
    for (const auto& tool : tools) {
        StudioBorderedButton* button = nullptr;
        for (auto* candidate : section.findChildren<StudioBorderedButton*>()) {
            if (candidate->toolTip() == L10n::text(QString::fromUtf8(tool.tooltip))) button = candidate;
        }
        ASSERT_NE(button, nullptr) << tool.tooltip;
        ASSERT_GE(button->height(), side + 8) << tool.tooltip;
        StudioBorderedButton plain;
        plain.resize(button->size());
        QImage expected = rendered(plain);
        {
            QPainter painter(&expected);
            painter.drawPixmap(
                QPointF(std::round((button->width() - side) / 2.0), std::round((button->height() - side) / 2.0)),
                SymbolIcons::pixmap(QString::fromUtf8(tool.symbol), side, button->textColor(), 1));
        }
        EXPECT_LE(largestChannelDifference(rendered(*button), expected), 2) << tool.symbol;
    }
}

}  // namespace

// Taking the picture out of the cell is the section's one destructive button: drawn in red.
TEST(CollageCellSectionTest, OnlyTheRemoveButtonIsRed) {
    FakeClipboard clipboard;
    CollageViewModel vm{clipboard};
    CollageCellSection section(vm);
    const QList<StudioBorderedButton*> buttons = section.findChildren<StudioBorderedButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    int red = 0;
    for (const StudioBorderedButton* button : buttons) {
        const bool remove = button->toolTip() == L10n::text(QStringLiteral("移出该格图片"));
        EXPECT_EQ(button->textColor() == DestructiveMark::color(), remove) << button->toolTip().toStdString();
        red += remove;
    }
    EXPECT_EQ(red, 1);
}
