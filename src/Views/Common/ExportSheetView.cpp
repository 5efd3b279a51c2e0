/*
 * Lays out the export dialog and hands the user's actions to an ExportSheetState, which holds the
 * options, the estimate, the error and the saving flag. Option edits, copying and saving go into
 * that state. Its changed signal leads to refresh, which rewrites the widgets from the state, and
 * dismissRequested closes the dialog as accepted. Saving first asks savePanel_ for a path. The
 * state's appear runs when the dialog is shown, and its cancel runs before a rejection closes the
 * dialog.
 */
#include "Views/Common/ExportSheetView.h"

#include "Models/ByteCountText.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/ExportFormatOptionsView.h"
#include "Views/Common/ImageFilePanels.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Fixed colours, the same in every theme, unlike those fetched from StudioTheme with a widget.
const QColor systemGreen = QColor::fromRgbF(0.204f, 0.78f, 0.349f);
const QColor systemRed = QColor::fromRgbF(1, 0.231f, 0.188f);

// Text on a tinted capsule: the transparency badge and the saving badge.
class CapsuleLabel : public QLabel {
public:
    // The tint is a function rather than a colour, called with the label at each paint, so a theme
    // colour such as StudioTheme::accent is looked up afresh.
    CapsuleLabel(const QFont& font, std::function<QColor(const QWidget*)> tint, QWidget* parent)
        : QLabel(parent), tint_(std::move(tint)) {
        setFont(font);
        // The margins count towards the label's size hint and so make the room around the text
        // that the capsule fills.
        setContentsMargins(6, 1, 6, 1);
        setAlignment(Qt::AlignCenter);
    }

protected:
    // Replaces QLabel's own painting: one tint gives both the capsule, at 22 percent opacity, and
    // the text at full strength.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = tint_(this);
        RoundedFill::capsule(painter, QRectF(rect()), StudioTheme::withOpacity(tint, 0.22));
        painter.setPen(tint);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    std::function<QColor(const QWidget*)> tint_;
};

// A small spinning arc while something is worked on.
class BusyIndicator : public QWidget {
public:
    explicit BusyIndicator(QWidget* parent) : QWidget(parent) {
        setFixedSize(14, 14);
        // Twelve steps of 30 degrees at 80 ms each make one turn in just under a second.
        timer_.setInterval(80);
        connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

protected:
    // The timer runs while the indicator is shown, so hiding it, as refresh does once the estimate
    // is done, also stops the repaints.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(StudioTheme::subtleText(this), 1.8);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise. The negated start
        // therefore turns the arc clockwise, and the span of 270 degrees leaves a quarter open.
        // The inset of 2 keeps the 1.8 wide stroke inside the widget.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

// The rounded panel behind the estimate.
class EstimateBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(bar, StudioTheme::panelBackground(this));
        painter.setPen(QPen(StudioTheme::border(this), 1));
        painter.drawPath(bar);
        // Centred vertically: in a bar 40 high the symbol starts at 12. Its left edge and width
        // are repeated in the bar's left layout margin in the constructor, so change them
        // together.
        SymbolIcons::paint(painter, QRectF(10, (height() - 16) / 2.0, 16, 16), QStringLiteral("doc.zipper"),
                           StudioTheme::accent(this));
    }
};

StudioBorderedButton* pushButton(const QString& title, QWidget* parent) {
    auto* button = new StudioBorderedButton(parent);
    button->setLabel(title);
    button->setLabelFont(StudioFonts::system(13));
    button->setContentsMargins(12, 5, 12, 5);
    return button;
}

}  // namespace

// The request is moved into the state, so the code below reads it back through state_->request()
// and must not use the parameter. The state is a child of the dialog and is deleted with it.
ExportSheetView::ExportSheetView(ExportSheetRequest request, CaptureSettingsStore* settings, Clipboard& clipboard,
                                 QWidget* parent, ExportSheetState::Encoder encoder)
    : QDialog(parent),
      state_(new ExportSheetState(std::move(request), settings, clipboard, std::move(encoder), TimerSource::system(),
                                  this)),
      savePanel_([](const QString& name, ExportFormat format, const QString& directory, QWidget* owner) {
          return ImageFilePanels::saveImagePanel(name, format, directory, owner);
      }) {
    setWindowTitle(state_->request().title);
    setWindowModality(Qt::WindowModal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(22, 22, 22, 22);
    // Ties the dialog to its layout's size hint, so it grows and shrinks as refresh shows or hides
    // rows; the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* sheet = new QWidget(this);
    // The 44 is the left and right margin of 22 each, which makes the whole dialog sheetWidth
    // wide.
    sheet->setFixedWidth(sheetWidth - 44);
    outer->addWidget(sheet);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    header->addWidget(new StudioLabel(state_->request().title, StudioTheme::Role::primaryText,
                                      StudioFonts::system(16, QFont::DemiBold), sheet));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(8);
    const QSize dimensions = state_->request().imageDimensions;
    sizeRow->addWidget(
        new StudioLabel(L10n::text(QStringLiteral("输出分辨率：%1$@ × %2$@ px"), QString::number(dimensions.width()),
                                   QString::number(dimensions.height())),
                        StudioTheme::Role::subtleText, StudioFonts::monospaced(12), sheet));
    auto* badge = new CapsuleLabel(StudioFonts::system(10.5, QFont::Medium), StudioTheme::accent, sheet);
    badge->setText(L10n::text(QStringLiteral("含透明通道")));
    transparencyBadge_ = badge;
    sizeRow->addWidget(badge);
    sizeRow->addStretch();
    header->addLayout(sizeRow);
    column->addLayout(header);

    auto* formatSection = new QVBoxLayout;
    formatSection->setSpacing(7);
    formatSection->addWidget(new StudioLabel(L10n::text(QStringLiteral("图片格式")), StudioTheme::Role::subtleText,
                                             StudioFonts::system(12, QFont::Medium), sheet));
    // Starts with the JPEG fill row off; refresh, at the end of the constructor, sets it according
    // to the image's transparency.
    optionsView_ = new ExportFormatOptionsView(false, false, sheet);
    optionsView_->setOptions(state_->options());
    connect(optionsView_, &ExportFormatOptionsView::optionsEdited, state_, &ExportSheetState::setOptions);
    formatSection->addWidget(optionsView_);
    column->addLayout(formatSection);

    auto* bar = new EstimateBar(sheet);
    auto* barRow = new QHBoxLayout(bar);
    // The symbol is painted by the bar in the first 16 points after the padding.
    barRow->setContentsMargins(10 + 16 + 8, 8, 10, 8);
    barRow->setSpacing(8);
    estimateSpinner_ = new BusyIndicator(bar);
    barRow->addWidget(estimateSpinner_);
    estimateLabel_ = new StudioLabel(QString(), StudioTheme::Role::subtleText, StudioFonts::system(12), bar);
    barRow->addWidget(estimateLabel_);
    savingBadge_ = new CapsuleLabel(
        StudioFonts::system(11, QFont::DemiBold), [](const QWidget*) { return systemGreen; }, bar);
    barRow->addWidget(savingBadge_);
    noteLabel_ = new StudioLabel(QString(), StudioTheme::Role::subtleText, StudioFonts::system(11), bar);
    // Together with the ignored width hint below, this lets the note take the space left over, so
    // a long text cannot widen the bar.
    noteLabel_->setMinimumWidth(1);
    noteLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barRow->addWidget(noteLabel_, 1);
    column->addWidget(bar);

    errorLabel_ = new QLabel(sheet);
    errorLabel_->setFont(StudioFonts::system(12));
    errorLabel_->setWordWrap(true);
    QPalette errorPalette = errorLabel_->palette();
    errorPalette.setColor(QPalette::WindowText, systemRed);
    errorLabel_->setPalette(errorPalette);
    column->addWidget(errorLabel_);

    auto* buttons = new QHBoxLayout;
    copyButton_ = pushButton(L10n::text(QStringLiteral("复制到剪贴板")), sheet);
    cancelButton_ = pushButton(L10n::text(QStringLiteral("取消")), sheet);
    saveButton_ = pushButton(L10n::text(QStringLiteral("保存…")), sheet);
    saveButton_->setProminent(true);
    // Reserves room for the label shown while saving, so swapping the labels does not squeeze that
    // text. It is measured in the font that pushButton sets; the two must agree.
    saveButton_->setMinimumContentWidth(int(
        std::ceil(QFontMetricsF(StudioFonts::system(13)).horizontalAdvance(L10n::text(QStringLiteral("编码中…"))))));
    buttons->addWidget(copyButton_);
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(saveButton_);
    column->addLayout(buttons);
    connect(copyButton_, &QAbstractButton::clicked, state_, &ExportSheetState::copyToClipboard);
    // Goes to the overridden reject so that the state is cancelled too. Escape takes the same way,
    // because QDialog calls reject for it.
    connect(cancelButton_, &QAbstractButton::clicked, this, &ExportSheetView::reject);
    connect(saveButton_, &QAbstractButton::clicked, this, &ExportSheetView::performSave);

    connect(state_, &ExportSheetState::changed, this, &ExportSheetView::refresh);
    // Connected to accept, not reject, so a dismissal asked for by the state does not cancel it.
    connect(state_, &ExportSheetState::dismissRequested, this, &QDialog::accept);
    refresh();
}

void ExportSheetView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Focus and the state's appear belong to a show by the program, so they are skipped
    // then.
    if (event->spontaneous()) return;
    // The sheet itself holds the focus when it opens: left to Qt, the first format segment would
    // take it, and Return would press that segment instead of saving. Tab still reaches every control.
    setFocus(Qt::OtherFocusReason);
    state_->appear();
}

// Cancels the state before the dialog closes, whichever way the rejection came.
void ExportSheetView::reject() {
    state_->cancel();
    QDialog::reject();
}

void ExportSheetView::keyPressEvent(QKeyEvent* event) {
    // Return is the sheet's default action, unless a focused control took it first.
    // Keypad Enter arrives with the keypad modifier.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The key is consumed even while the button is disabled, so Return during a save does
        // nothing instead of reaching QDialog. Return with Ctrl or Shift fails the test above and
        // is passed on.
        if (saveButton_->isEnabled()) performSave();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExportSheetView::performSave() {
    // A second save is refused before the panel opens, whether it came from the button or from
    // Return.
    if (state_->isSaving()) return;
    const ExportSheetRequest& request = state_->request();
    const QString path = savePanel_(request.defaultFileName, state_->options().format, request.defaultDirectory, this);
    // An empty path means no file was chosen: nothing is saved and the sheet stays open with its
    // options.
    if (path.isEmpty()) return;
    state_->save(path);
}

QString ExportSheetView::estimateText() const { return estimateLabel_->text(); }

// Asks isHidden rather than isVisible: a label that refresh has shown is not hidden even while the
// dialog itself is not on screen, whereas isVisible would be false until then. The two queries
// below do the same.
QString ExportSheetView::savingBadgeText() const { return savingBadge_->isHidden() ? QString() : savingBadge_->text(); }

QString ExportSheetView::errorText() const { return errorLabel_->isHidden() ? QString() : errorLabel_->text(); }

bool ExportSheetView::showsTransparencyBadge() const { return !transparencyBadge_->isHidden(); }

// Redraws everything that depends on the state; it holds nothing between calls. Handing the
// options back to the view ends there when they are unchanged, because its setOptions then returns
// at once.
void ExportSheetView::refresh() {
    const ExportSheetState& state = *state_;
    optionsView_->setOptions(state.options());
    optionsView_->setShowBackgroundPickerForJPEG(state.hasTransparency());
    transparencyBadge_->setVisible(state.hasTransparency());

    const std::optional<EncodedImageResult>& result = state.estimatedResult();
    estimateSpinner_->setVisible(state.isEstimating());
    // Both start hidden and are shown again just in the branch that fills them, so no text from an
    // earlier estimate remains.
    savingBadge_->hide();
    noteLabel_->hide();
    if (state.isEstimating()) {
        estimateLabel_->setFont(StudioFonts::system(11.5));
        estimateLabel_->setText(L10n::text(QStringLiteral("正在计算预估文件大小…")));
    } else if (!result) {
        estimateLabel_->setFont(StudioFonts::system(12));
        estimateLabel_->setText(L10n::text(QStringLiteral("预估体积：—")));
    } else {
        estimateLabel_->setFont(StudioFonts::monospaced(12, QFont::DemiBold));
        const qint64 size = result->fileSize();
        // A missing baseline counts as 0. The test for at least 1 then leads to the plain size and
        // also keeps the division below from dividing by zero.
        const qint64 baseline = result->baselineByteCount.value_or(0);
        if (baseline >= 1 && result->usedPngQuant) {
            estimateLabel_->setText(L10n::text(QStringLiteral("预估体积：%1$@ → %2$@"),
                                               ByteCountText::fileSize(baseline), ByteCountText::fileSize(size)));
            // With a baseline of 1000000 bytes and a result of 250000 this is (1 - 0.25) * 100,
            // shown as 75%.
            const double saved = std::round((1 - double(size) / double(baseline)) * 100);
            savingBadge_->setText(L10n::text(QStringLiteral("节省 %1$@%"), QString::number(qint64(saved))));
            savingBadge_->show();
        } else {
            estimateLabel_->setText(L10n::text(QStringLiteral("预估体积：%1$@"), ByteCountText::fileSize(size)));
            if (result->note) {
                // Cut to 200 wide with an ellipsis, measured in the label's own font. The note
                // belongs to this branch; with a pngquant comparison its place is taken by the
                // saving badge.
                noteLabel_->setText(QFontMetricsF(noteLabel_->font()).elidedText(*result->note, Qt::ElideRight, 200));
                noteLabel_->show();
            }
        }
    }

    // An absent message hides the label and also empties it, so the fixed-size dialog closes the
    // gap.
    errorLabel_->setVisible(state.errorMessage().has_value());
    errorLabel_->setText(state.errorMessage().value_or(QString()));
    // Copying and saving are both locked during a save, while Cancel stays enabled so that the
    // user can still leave.
    copyButton_->setEnabled(!state.isSaving());
    saveButton_->setEnabled(!state.isSaving());
    saveButton_->setLabel(L10n::text(state.isSaving() ? QStringLiteral("编码中…") : QStringLiteral("保存…")));
}
