/*
 * Assembles a drill-down page once, in the constructor: a fixed header, a scroll area that takes
 * the spare height and a fixed footer, stacked in one column without gaps. The caller supplies the
 * content, the footer and the back callback; adding the two widgets to the page's layouts
 * reparents them, so Qt deletes them with the page. The back button measures and paints itself,
 * and its click runs the callback.
 */
#include "Views/Editor/InspectorDetailPage.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double chevronSide = 13;

// A chevron and the parent's title, without a bezel; the whole label is the hit area.
class BackButton : public StudioButton {
public:
    BackButton(const QString& title, QWidget* parent) : StudioButton(parent), title_(title) {
        setAccessibleName(L10n::text(QStringLiteral("返回%1$@"), title));
    }

    // The width is 13 for the chevron, a gap of 4 and the title's advance, rounded up so the last
    // glyph is not cut: a title 30.2 wide gives 47.2, hence 48. paintEvent uses the same font and
    // offsets, so change them together.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(StudioFonts::system(13));
        return {int(std::ceil(chevronSide + 4 + metrics.horizontalAdvance(title_))), int(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ink = StudioTheme::accent(this);
        if (isDown()) ink = ink.darker(120);
        SymbolIcons::paint(painter, QRectF(0, (height() - chevronSide) / 2, chevronSide, chevronSide),
                           QStringLiteral("chevron.backward"), ink);
        painter.setFont(StudioFonts::system(13));
        painter.setPen(ink);
        painter.drawText(QRectF(chevronSide + 4, 0, width() - chevronSide - 4, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

private:
    QString title_;
};

}  // namespace

InspectorDetailPage::InspectorDetailPage(const QString& parent, const QString& title, std::function<void()> back,
                                         QWidget* content, QWidget* footer, QWidget* parentWidget)
    : QWidget(parentWidget) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(6);
    backButton_ = new BackButton(parent, this);
    // The callback is invoked without a test, so it must not be empty: calling an empty
    // std::function throws.
    connect(backButton_, &QAbstractButton::clicked, this, [back = std::move(back)] { back(); });
    header->addWidget(backButton_, 0, Qt::AlignLeft);
    auto* heading = new StudioLabel(title, StudioTheme::Role::primaryText, StudioFonts::system(13, QFont::Bold), this);
    heading->setAccessibleDescription(QStringLiteral("heading"));
    header->addWidget(heading);
    column->addLayout(header);
    column->addWidget(new StudioDivider(this));

    body_ = new QScrollArea(this);
    body_->setFrameShape(QFrame::NoFrame);
    // With resizing on, inner follows the viewport's width and fills at least its height, which
    // gives the trailing stretch room to push short content to the top.
    body_->setWidgetResizable(true);
    body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(14);
    stack->addWidget(content);
    stack->addStretch();
    // The layout has to be installed on inner before this call for its size to be picked up. The
    // scroll area takes ownership of inner, which was created without a parent.
    body_->setWidget(inner);
    body_->viewport()->setAutoFillBackground(false);
    // The stretch factor sends spare height to the body, so the footer stays at the bottom edge.
    column->addWidget(body_, 1);
    column->addWidget(new StudioDivider(this));

    auto* foot = new QVBoxLayout;
    foot->setContentsMargins(12, 12, 12, 12);
    foot->addWidget(footer);
    column->addLayout(foot);
}
