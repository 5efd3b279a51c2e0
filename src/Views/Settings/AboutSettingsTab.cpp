#include "Views/Settings/AboutSettingsTab.h"

#include "Models/L10n.h"
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Settings/AboutExternalLinkButton.h"
#include "Views/Settings/SettingsControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr double iconSide = 88;
constexpr double iconRadius = 19;

// The application's icon, rounded; a drawn one when the application has none.
class AppIconView final : public QWidget {
public:
    explicit AppIconView(QWidget* parent) : QWidget(parent) { setFixedSize(int(iconSide), int(iconSide)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), iconRadius, iconRadius);
        // Read while painting, so a window icon set later shows at the next repaint, with the
        // drawn one standing in until then.
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull()) {
            // The clip gives a square icon the same rounded corners as the drawn one.
            painter.setClipPath(shape);
            icon.paint(&painter, rect());
            return;
        }
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgbF(0.24f, 0.56f, 1.0f));
        gradient.setColorAt(1, QColor::fromRgbF(0.36f, 0.35f, 0.95f));
        painter.fillPath(shape, gradient);
        // Centred by hand for the side of 88: 24 + 40 + 24 = 88. The rectangle is not derived from
        // iconSide, so the two have to change together.
        SymbolIcons::paint(painter, QRectF(24, 24, 40, 40), QStringLiteral("square.grid.2x2.fill"), Qt::white);
    }
};

// The copy button: a document mark, or a green check while the copy is acknowledged.
class CopyButton final : public StudioButton {
public:
    CopyButton(SettingsWindowState& state, QWidget* parent) : StudioButton(parent), state_(state) {
        setFixedSize(22, 22);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SettingsControls::paintBox(painter, rect(), 5, StudioTheme::cardBackground(this), StudioTheme::border(this));
        // Read at paint time and not stored, so the button needs a repaint when the flag changes;
        // the tab's constructor connects that.
        const bool copied = state_.didCopyCommit();
        // The mark is centred in the fixed size: 5 + 12 + 5 = 22.
        SymbolIcons::paint(painter, QRectF(5, 5, 12, 12),
                           copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                           copied ? SettingsControls::systemGreen() : StudioTheme::subtleText(this));
    }

private:
    SettingsWindowState& state_;
};

// The faint bar between the two links.
class Separator final : public QWidget {
public:
    explicit Separator(QWidget* parent) : QWidget(parent) {
        // The font is set first because the next line measures with it; paintEvent() then draws
        // with the same widget font, so the bar fits.
        setFont(StudioFonts::system(12));
        setFixedSize(fontMetrics().horizontalAdvance(u'|') + 2, fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.45));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("|"));
    }
};

}  // namespace

AboutSettingsTab::AboutSettingsTab(SettingsWindowState& state, const AppBuildInfo& buildInfo, Clipboard& clipboard,
                                   QWidget* parent)
    : QWidget(parent), state_(state), buildInfo_(buildInfo), clipboard_(clipboard) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addSpacing(24);

    column->addWidget(new AppIconView(this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* name = new StudioLabel(QStringLiteral("Korvane"), StudioTheme::Role::primaryText,
                                 StudioFonts::system(22, QFont::Bold), this);
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(5);
    version_ = new StudioLabel(buildInfo_.versionDisplayString(), StudioTheme::Role::subtleText,
                               StudioFonts::system(13, QFont::Medium), this);
    column->addWidget(version_, 0, Qt::AlignHCenter);
    column->addSpacing(7);

    auto* commitRow = SettingsControls::row(6);
    commitRow->addWidget(
        new StudioLabel(QStringLiteral("Commit"), StudioTheme::Role::subtleText, StudioFonts::system(12), this));
    commit_ = new StudioLabel(buildInfo_.gitCommit, StudioTheme::Role::primaryText,
                              StudioFonts::monospaced(12, QFont::DemiBold), this);
    // Lets part of the hash be selected by hand, while the button copies the whole value.
    commit_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    commitRow->addWidget(commit_);
    copy_ = new CopyButton(state_, this);
    copy_->setAccessibleName(L10n::text(QStringLiteral("复制 Commit")));
    InstantTooltip* tip =
        InstantTooltip::attach(copy_, L10n::text(QStringLiteral("复制 Commit")), std::nullopt, StudioTooltipEdge::top);
    commitRow->addWidget(copy_);
    column->addLayout(commitRow);
    // Without an alignment the row would be given the full width of the column; with it the row
    // keeps its own width in the middle.
    commitRow->setAlignment(Qt::AlignHCenter);
    column->addSpacing(20);

    auto* links = SettingsControls::row(10);
    links->addWidget(
        new AboutExternalLinkButton(L10n::text(QStringLiteral("帮助文档")), QUrl(AppBuildInfo::helpDocsURL), this));
    links->addWidget(new Separator(this));
    // The address serves as its own title, so it is shown untranslated.
    links->addWidget(new AboutExternalLinkButton(AppBuildInfo::homepageURL, QUrl(AppBuildInfo::homepageURL), this));
    links->setAlignment(Qt::AlignHCenter);
    column->addLayout(links);

    column->addSpacing(24);
    column->addStretch(1);
    auto* legal = new StudioLabel(buildInfo_.copyright, StudioTheme::Role::subtleText, StudioFonts::system(11), this);
    column->addWidget(legal, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    connect(copy_, &QAbstractButton::clicked, this, &AboutSettingsTab::copyCommitHash);
    // Handles both directions of the flag: when it is set the tooltip says so, and when it is
    // cleared the first text returns. With the tab as context object the connection ends when the
    // tab is destroyed, so a state object that lives longer does not call into it.
    connect(&state_, &SettingsWindowState::didCopyCommitChanged, this, [this, tip] {
        tip->setTitle(L10n::text(state_.didCopyCommit() ? QStringLiteral("已复制") : QStringLiteral("复制 Commit")));
        copy_->update();
    });
}

QString AboutSettingsTab::versionText() const { return version_->text(); }

QString AboutSettingsTab::commitText() const { return commit_->text(); }

// Takes the value from the build information, not from the label's selection. The flag is set
// after the write to the clipboard, so the check mark does not appear ahead of the copy.
void AboutSettingsTab::copyCommitHash() {
    clipboard_.setText(buildInfo_.gitCommit);
    state_.markCommitCopied();
}
