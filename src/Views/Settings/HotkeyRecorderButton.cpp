/*
 * Draws the recorder of one shortcut: a box that shows the binding or a prompt, and a cross that
 * clears it. Both inner buttons keep only a pointer to the outer widget and read its combo and
 * recording flag each time they paint, so they have nothing to keep in step. Clicks change nothing
 * here; they go out as signals, and the answer comes back through setCombo and setRecording, which
 * call refresh to measure and repaint.
 */
#include "Views/Settings/HotkeyRecorderButton.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Settings/SettingsControls.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The look follows the owner: accent colours and a thicker line while recording, subtle text when
// nothing is bound.
class HotkeyRecorderButton::RecordBox final : public StudioButton {
public:
    explicit RecordBox(HotkeyRecorderButton* owner) : StudioButton(owner), owner_(owner) {}

    // Measuring and painting both take the font from here, since the heavier recording weight can
    // change the text's width.
    QFont textFont() const {
        return StudioFonts::monospaced(11.5, owner_->recording_ ? QFont::DemiBold : QFont::Medium);
    }

    QSize sizeHint() const override {
        const double text = QFontMetricsF(textFont()).horizontalAdvance(owner_->boxText());
        // The 16 matches the 8 kept free on each side when painting. A text 90 wide gives 128 by
        // the 112 floor, one 130.4 wide gives 147.
        return {int(std::ceil(std::max(112.0, text) + 16)), 26};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool recording = owner_->recording_;
        SettingsControls::paintBox(painter, rect(), 7,
                                   recording ? StudioTheme::withOpacity(StudioTheme::accent(this), 0.14)
                                             : StudioTheme::withOpacity(StudioTheme::canvasBackground(this), 0.75),
                                   recording ? StudioTheme::accent(this) : StudioTheme::border(this),
                                   recording ? 1.5 : 1);
        QColor text = StudioTheme::primaryText(this);
        if (recording)
            text = StudioTheme::accent(this);
        else if (!owner_->combo_)
            text = StudioTheme::subtleText(this);
        painter.setPen(text);
        painter.setFont(textFont());
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter, owner_->boxText());
    }

private:
    HotkeyRecorderButton* owner_;
};

class HotkeyRecorderButton::ClearButton final : public StudioButton {
public:
    explicit ClearButton(HotkeyRecorderButton* owner) : StudioButton(owner), owner_(owner) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Faded by the missing binding, not by the enabled state: an unbound row being recorded
        // shows a faint cross that still takes clicks.
        const double opacity = owner_->combo_ ? 1.0 : 0.25;
        SymbolIcons::paint(painter, QRectF(4, 4, 14, 14), QStringLiteral("xmark.circle.fill"),
                           StudioTheme::withOpacity(StudioTheme::subtleText(this), opacity));
    }

private:
    HotkeyRecorderButton* owner_;
};

HotkeyRecorderButton::HotkeyRecorderButton(QWidget* parent)
    : QWidget(parent), record_(new RecordBox(this)), clear_(new ClearButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(record_);
    row->addWidget(clear_);
    clear_->setToolTip(L10n::text(QStringLiteral("清除快捷键")));
    clear_->setAccessibleName(L10n::text(QStringLiteral("清除快捷键")));
    // The flag is left alone here, so the box changes only once setRecording is called.
    connect(record_, &QAbstractButton::clicked, this, [this] {
        if (recording_)
            emit cancelRecordingRequested();
        else
            emit startRecordingRequested();
    });
    connect(clear_, &QAbstractButton::clicked, this, &HotkeyRecorderButton::clearRequested);
    refresh();
}

void HotkeyRecorderButton::setCombo(const std::optional<GlobalHotkeyCombo>& combo) {
    if (combo_ == combo) return;
    combo_ = combo;
    refresh();
}

void HotkeyRecorderButton::setRecording(bool recording) {
    if (recording_ == recording) return;
    recording_ = recording;
    refresh();
}

QString HotkeyRecorderButton::boxText() const {
    if (recording_) return L10n::text(QStringLiteral("请按下组合键…"));
    // Shown with the keys' Linux names ("Ctrl+Shift+1"), as every shortcut label is.
    if (combo_) return combo_->displayText();
    return L10n::text(QStringLiteral("点击录制"));
}

void HotkeyRecorderButton::refresh() {
    // A row being recorded keeps its clear button: clearing is a way out of the recording.
    clear_->setEnabled(combo_.has_value() || recording_);
    record_->setAccessibleName(boxText());
    // The size hint depends on the text, so the layout has to ask again.
    record_->updateGeometry();
    record_->update();
    // Needed when a binding is removed during recording: the button stays enabled, so setEnabled
    // changes nothing, yet its cross must fade.
    clear_->update();
}
