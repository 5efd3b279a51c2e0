/*
 * Puts the review page together from the inspector and a footer, and paints the entry row for it.
 * The footer listens to the review and recounts on each changed signal, independently of the
 * inspector. Going back and applying are both left to the editor, so nothing here closes the page
 * or alters the image.
 */
#include "Views/Editor/ChatReviewPage.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/ChatReviewInspector.h"
#include "Views/Editor/InspectorDetailPage.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double rowInset = 14;
constexpr double symbolSide = 16;

// The object names let callers find the count and the button with findChild(), since no pointer to
// either is handed out.
QWidget* footer(EditorViewModel& vm, ChatReview& review, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* count = new StudioLabel({}, StudioTheme::Role::subtleText, StudioFonts::system(12.5), row);
    count->setObjectName(QStringLiteral("coveredCount"));
    layout->addWidget(count);
    layout->addStretch();
    auto* apply = new StudioBorderedButton(row);
    apply->setObjectName(QStringLiteral("applyButton"));
    apply->setLabel(L10n::text(QStringLiteral("应用")));
    apply->setAccessibleName(L10n::text(QStringLiteral("应用")));
    apply->setProminent(true);
    layout->addWidget(apply);
    // The row is the context of this connection and the one below, so Qt drops both when the
    // footer is destroyed.
    QObject::connect(apply, &QAbstractButton::clicked, row, [&vm] { vm.finishChatReview(true); });
    // The label and button pointers are copied into the lambda, which stays valid because both are
    // children of the row that bounds the connection.
    const auto refresh = [count, apply, &review] {
        const std::vector<ChatRegion> enabled = review.enabledRegions();
        // Only regions of enabled kinds count. With three confirmed regions, one of them of a kind
        // switched off, the footer says 2.
        const auto covered = std::ranges::count_if(enabled, [](const ChatRegion& r) { return r.selected; });
        count->setText(L10n::text(QStringLiteral("已遮挡 %1$@ 处"), QString::number(covered)));
        // Applying needs at least one covered region and a review that is not busy, so a
        // half-finished scan cannot be applied from this button.
        apply->setEnabled(covered > 0 && !review.busy());
    };
    QObject::connect(&review, &ChatReview::changed, row, refresh);
    refresh();
    return row;
}

}  // namespace

namespace ChatReviewPage {

InspectorDetailPage* make(EditorViewModel& vm, ChatReview& review, QWidget* parent) {
    auto* content = new ChatReviewInspector(vm, review);
    // The back action only asks the editor to leave, and the editor may refuse; the page must not
    // assume that it is closing.
    return new InspectorDetailPage(
        L10n::text(QStringLiteral("模糊")), L10n::text(QStringLiteral("聊天截图隐私")),
        [&vm] { vm.leaveChatReviewIfAllowed(); }, content, footer(vm, review, nullptr), parent);
}

}  // namespace ChatReviewPage

ChatReviewEntryRow::ChatReviewEntryRow(QWidget* parent) : StudioButton(parent) {
    setAccessibleName(L10n::text(QStringLiteral("聊天截图隐私")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The height is the taller of text and symbol plus both insets: with text no taller than 16 it is
// 16 + 28 = 44. The width of 120 is just a preference, as the row expands.
QSize ChatReviewEntryRow::sizeHint() const {
    const QFontMetricsF metrics(StudioFonts::system(13));
    return {120, int(std::ceil(std::max(metrics.height(), symbolSide) + 2 * rowInset))};
}

void ChatReviewEntryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(rowInset, rowInset, -rowInset, -rowInset);
    const double y = inner.center().y() - symbolSide / 2;
    const QColor ink = StudioTheme::primaryText(this);
    SymbolIcons::paint(painter, QRectF(inner.left(), y, symbolSide, symbolSide),
                       QStringLiteral("shield.lefthalf.filled"), ink);
    painter.setFont(StudioFonts::system(13));
    painter.setPen(ink);
    // The text keeps 8 points from each symbol. In a row 300 wide, inner runs from 14 to 286, the
    // text from 38 to 262, and the chevron starts at 270.
    painter.drawText(
        QRectF(inner.left() + symbolSide + 8, inner.top(), inner.width() - 2 * symbolSide - 16, inner.height()),
        Qt::AlignLeft | Qt::AlignVCenter, L10n::text(QStringLiteral("聊天截图隐私")));
    SymbolIcons::paint(painter, QRectF(inner.right() - symbolSide, y, symbolSide, symbolSide),
                       QStringLiteral("chevron.forward"), StudioTheme::subtleText(this));
}
