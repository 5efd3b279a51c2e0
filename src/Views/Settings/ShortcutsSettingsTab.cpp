/*
 * Builds one row per capture action once, then keeps the rows current through a single refresh().
 * A click in a recorder box only calls the window's state. Signals from the settings store, the
 * state and the hotkey manager lead back to refresh(), which rewrites each row from those sources.
 * Rows therefore hold widget pointers and no binding data.
 */
#include "Views/Settings/ShortcutsSettingsTab.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Settings/CaptureOverlayQuickReference.h"
#include "Views/Settings/HotkeyRecorderButton.h"
#include "Views/Settings/SettingsCard.h"
#include "Views/Settings/SettingsControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The action's symbol in the accent colour.
class ActionIcon final : public QWidget {
public:
    ActionIcon(CaptureActionKind action, QWidget* parent) : QWidget(parent), action_(action) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 15-unit symbol is centred in the 18-unit widget: 1.5 + 15 + 1.5 = 18.
        SymbolIcons::paint(painter, QRectF(1.5, 1.5, 15, 15), CaptureActionKinds::systemImage(action_),
                           StudioTheme::accent(this));
    }

private:
    CaptureActionKind action_;
};

}  // namespace

// Picks one fixed sentence per action. Only the timer uses the delay: a value of 5 is passed as
// the text "5" for the placeholder. The switch has no default, so a value outside the listed cases
// ends at the empty string below it.
QString ShortcutsSettingsTab::subtitleText(CaptureActionKind action, int timerDelaySeconds) {
    switch (action) {
    case CaptureActionKind::areaOrWindow:
        return L10n::text(QStringLiteral("冻结屏幕框选，按 Space 切换窗口（默认 ⇧⌘1）"));
    case CaptureActionKind::scrolling: return L10n::text(QStringLiteral("框选正文后手动纵向滚动"));
    case CaptureActionKind::ocr: return L10n::text(QStringLiteral("框选区域离线识别文字并自动复制（默认 ⇧⌘2）"));
    case CaptureActionKind::fullscreen: return L10n::text(QStringLiteral("一键截取光标所在显示器全屏（默认未绑定）"));
    case CaptureActionKind::repeatLastArea: return L10n::text(QStringLiteral("按上次选区比例快速重截（默认未绑定）"));
    case CaptureActionKind::timer:
        return L10n::text(QStringLiteral("倒计时 %1$@ 秒后进入区域/窗口截屏"), QString::number(timerDelaySeconds));
    case CaptureActionKind::openMainWindow:
        return L10n::text(QStringLiteral("呼出主窗口，已在前台时收起至菜单栏（默认 ⌥⌘P）"));
    }
    return {};
}

ShortcutsSettingsTab::ShortcutsSettingsTab(SettingsWindowState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* shortcuts = new SettingsCard(L10n::text(QStringLiteral("全局快捷键（无需辅助功能权限）")), this);
    shortcuts->content()->setSpacing(2);
    // This list sets the order of the rows on screen, and its last entry is the one that gets no
    // divider. rows_ is a map sorted by enum value, so it cannot serve for the order.
    const auto actions = allCases<CaptureActionKind>();
    for (CaptureActionKind action : actions) {
        QWidget* panel = shortcuts->panel();
        auto* line = SettingsControls::row(8);
        line->addWidget(new ActionIcon(action, panel));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(new StudioLabel(L10n::text(rawValue(action)), StudioTheme::Role::primaryText,
                                         StudioFonts::system(12, QFont::Medium), panel));
        Row row;
        // Starts empty because refresh(), at the end of the constructor, fills it in.
        row.subtitle = SettingsControls::text({}, StudioTheme::Role::subtleText, StudioFonts::system(10.5), panel);
        texts->addWidget(row.subtitle);
        // X11 cannot take a combination another program holds: say so instead of a silent dead key.
        row.held = new QLabel(L10n::text(QStringLiteral("此组合键已被其他程序占用，当前无法使用")), panel);
        row.held->setFont(StudioFonts::system(10.5, QFont::Medium));
        // Works on a copy of the label's palette, so roles other than WindowText keep their
        // colours.
        QPalette warning = row.held->palette();
        warning.setColor(QPalette::WindowText, SettingsControls::systemOrange());
        row.held->setPalette(warning);
        row.held->setObjectName(QStringLiteral("heldNote"));
        // A line of its own under the subtitle, wrapped rather than cut.
        row.held->setWordWrap(true);
        texts->addWidget(row.held);
        // The stretch of 1 gives the spare width to the texts, which pushes the recorder boxes to
        // the right edge.
        line->addLayout(texts, 1);
        line->addSpacing(6);
        row.recorder = new HotkeyRecorderButton(panel);
        row.recorder->setObjectName(rawValue(action));
        line->addWidget(row.recorder);
        shortcuts->content()->addLayout(line);
        if (action != actions.back()) shortcuts->content()->addWidget(new StudioDivider(panel));

        // The action is captured by value, as the loop variable is gone by the time a signal
        // arrives. Naming the tab as context ends the connection when the tab is destroyed.
        connect(row.recorder, &HotkeyRecorderButton::startRecordingRequested, this,
                [this, action] { state_.startRecording(action); });
        connect(row.recorder, &HotkeyRecorderButton::cancelRecordingRequested, this,
                [this] { state_.endHotkeyRecording(); });
        connect(row.recorder, &HotkeyRecorderButton::clearRequested, this,
                [this, action] { state_.clearHotkey(action); });
        // Copies three pointers; the widgets themselves belong to their Qt parents. A row missing
        // from this map is never refreshed, and the accessors, which use at(), would throw for its
        // action.
        rows_[action] = row;
    }
    column->addWidget(shortcuts);

    auto* hint = SettingsControls::row(8);
    hint->addWidget(
        SettingsControls::text(L10n::text(QStringLiteral("点击快捷键框后按下组合键（需含 ⌘/⌃/⌥ 或 F1–F12），Esc 取消")),
                               StudioTheme::Role::subtleText, StudioFonts::system(10.5), this),
        1);
    hint->addSpacing(4);
    restore_ = SettingsControls::button(L10n::text(QStringLiteral("恢复默认")), this);
    hint->addWidget(restore_);
    column->addLayout(hint);
    connect(restore_, &QAbstractButton::clicked, this, [this] { state_.restoreDefaultHotkeys(); });

    auto* reference = new SettingsCard(L10n::text(QStringLiteral("截屏浮层单键与手势速查")), this);
    reference->content()->addWidget(new CaptureOverlayQuickReference(reference->panel()));
    column->addWidget(reference);

    // Each of these four signals can make part of a row stale: the combination, the delay in the
    // timer's subtitle, the recording mark, or the note about a held combination. All go to the
    // same full refresh.
    CaptureSettingsStore& settings = state_.settings();
    connect(&settings, &CaptureSettingsStore::hotkeysChanged, this, &ShortcutsSettingsTab::refresh);
    connect(&settings, &CaptureSettingsStore::timerDelaySecondsChanged, this, &ShortcutsSettingsTab::refresh);
    connect(&state_, &SettingsWindowState::recordingActionChanged, this, &ShortcutsSettingsTab::refresh);
    connect(&state_.hotkeys(), &GlobalHotkeyManager::registrationsChanged, this, &ShortcutsSettingsTab::refresh);
    // Has to follow the loop, since it walks rows_; until now the boxes have no combination and
    // the notes have not been hidden.
    refresh();
}

// Rewrites every row from the store and the state, whichever signal arrived. It is cheap enough to
// repeat and needs no record of what changed.
void ShortcutsSettingsTab::refresh() {
    const CaptureSettingsStore& settings = state_.settings();
    for (const auto& [action, row] : rows_) {
        row.recorder->setCombo(settings.hotkey(action));
        // At most one row can equal the single recording action, so starting a recording in one
        // row clears the mark in another.
        row.recorder->setRecording(state_.recordingAction() == action);
        row.subtitle->setText(subtitleText(action, settings.timerDelaySeconds()));
        // A hidden label takes no room in the layout, so the row grows only while the note is
        // shown.
        row.held->setVisible(state_.isHeldElsewhere(action));
    }
}
