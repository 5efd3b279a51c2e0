#include "Views/Settings/CaptureSettingsView.h"

#include "Models/AppIdentity.h"
#include "Models/L10n.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Settings/AboutSettingsTab.h"
#include "Views/Settings/GeneralSettingsTab.h"
#include "Views/Settings/HotkeyEventCapture.h"
#include "Views/Settings/SaveSettingsTab.h"
#include "Views/Settings/SettingsControls.h"
#include "Views/Settings/SettingsTitlebarTabButton.h"
#include "Views/Settings/ShortcutsSettingsTab.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int tabRowHeight = 40;

// A focused widget the user types into.
bool isTextEditor(const QWidget* widget) {
    if (!widget) return false;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

}  // namespace

CaptureSettingsView::CaptureSettingsView(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window),
      clipboard_(services.clipboard),
      buildInfo_(std::move(services.buildInfo)),
      state_(new SettingsWindowState(services.settings, services.hotkeys, std::move(services.screenReadable), this)),
      recorder_(new HotkeyEventCapture(this)) {
    setObjectName(QString::fromLatin1(AppIdentity::settingsWindowID));
    setWindowTitle(L10n::text(QStringLiteral("设置")));
    // The window manager's title bar stays; the tabs are the top of the content. Fixed size: no
    // resizing, no maximising.
    setFixedSize(fixedContentWidth, fixedContentHeight);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(4);
    tabRow->addStretch();
    for (SettingsTab tab : allCases<SettingsTab>()) {
        auto* button = new SettingsTitlebarTabButton(tab, this);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { state_->selectTab(tab); });
        tabRow->addWidget(button);
        tabButtons_[tab] = button;
    }
    tabRow->addStretch();
    auto* tabBand = new QWidget(this);
    tabBand->setFixedHeight(tabRowHeight);
    tabBand->setLayout(tabRow);
    column->addWidget(tabBand);
    column->addWidget(new StudioDivider(this));

    CaptureSettingsStore& settings = state_->settings();
    // While the settings file cannot be written, the window says why and where, above every tab: at
    // the top, where the toast that says it too (near the bottom of the screen) never covers it.
    writeProblem_ = new QLabel(settings.writeProblem(), this);
    writeProblem_->setFont(StudioFonts::system(10.5, QFont::Medium));
    writeProblem_->setObjectName(QStringLiteral("writeProblem"));
    writeProblem_->setWordWrap(true);
    writeProblem_->setContentsMargins(16, 8, 16, 0);
    QPalette warning = writeProblem_->palette();
    warning.setColor(QPalette::WindowText, SettingsControls::systemOrange());
    writeProblem_->setPalette(warning);
    writeProblem_->setVisible(!settings.writeProblem().isEmpty());
    column->addWidget(writeProblem_);
    connect(&settings, &CaptureSettingsStore::writeProblemChanged, this, [this](const QString& problem) {
        writeProblem_->setText(problem);
        writeProblem_->setVisible(!problem.isEmpty());
        fitHeight();
    });

    // A tab that does not fit (a note under a row, longer texts) scrolls only where the screen is too
    // short for the window to grow.
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    tabArea_ = new QWidget;
    auto* area = new QVBoxLayout(tabArea_);
    area->setContentsMargins(16, 8, 16, 8);
    area->setSpacing(10);
    scroller->setWidget(tabArea_);
    tabArea_->setAutoFillBackground(false);
    column->addWidget(scroller, 1);
    connect(&settings, &CaptureSettingsStore::selectedSettingsTabChanged, this, &CaptureSettingsView::showSelectedTab);
    recorder_->onCaptured = [this](const GlobalHotkeyCombo& combo) { state_->captured(combo); };
    recorder_->onCancel = [this] { state_->endHotkeyRecording(); };
    connect(state_, &SettingsWindowState::recordingActionChanged, this, [this] {
        recorder_->setActive(state_->isRecording());
        // The keyboard held while recording: a combination another program grabbed reaches the
        // recorder too, and its row then says it is taken.
        if (state_->isRecording())
            grabKeyboard();
        else
            releaseKeyboard();
    });
    QCoreApplication::instance()->installEventFilter(this);
    showSelectedTab();
}

CaptureSettingsView::~CaptureSettingsView() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    state_->endHotkeyRecording();
}

void CaptureSettingsView::showSelectedTab() {
    const SettingsTab tab = state_->settings().selectedSettingsTab();
    refreshTabButtons();
    if (shownTab_ == tab && currentTab_) return;
    shownTab_ = tab;
    // Only the selected tab exists: one that comes back starts afresh from the store.
    delete currentTab_;
    switch (tab) {
    case SettingsTab::general: currentTab_ = new GeneralSettingsTab(*state_, tabArea_); break;
    case SettingsTab::shortcuts: currentTab_ = new ShortcutsSettingsTab(*state_, tabArea_); break;
    case SettingsTab::save: currentTab_ = new SaveSettingsTab(*state_, tabArea_); break;
    case SettingsTab::about: currentTab_ = new AboutSettingsTab(*state_, buildInfo_, clipboard_, tabArea_); break;
    }
    auto* area = static_cast<QVBoxLayout*>(tabArea_->layout());
    while (area->count() > 0) delete area->takeAt(0);
    area->addWidget(currentTab_, tab == SettingsTab::about ? 1 : 0);
    if (tab != SettingsTab::about) area->addStretch(1);
    currentTab_->show();
    fitHeight();
}

void CaptureSettingsView::fitHeight() {
    // Taller content makes the window taller instead of squeezing rows under their text, as far as the
    // screen allows.
    const int line = writeProblem_->isHidden() ? 0 : writeProblem_->heightForWidth(fixedContentWidth);
    const QLayout* area = tabArea_->layout();
    const int content = area->hasHeightForWidth() ? area->heightForWidth(fixedContentWidth) : area->sizeHint().height();
    int wanted = std::max(fixedContentHeight, tabRowHeight + 1 + line + content);
    if (const QScreen* screen = this->screen()) {
        const int frame = frameGeometry().height() - geometry().height();
        wanted = std::min(wanted, std::max(fixedContentHeight, screen->availableGeometry().height() - frame));
    }
    if (wanted != height()) setFixedSize(fixedContentWidth, wanted);
}

void CaptureSettingsView::refreshTabButtons() {
    const SettingsTab selected = state_->settings().selectedSettingsTab();
    for (const auto& [tab, button] : tabButtons_) button->setSelected(tab == selected);
}

bool CaptureSettingsView::eventFilter(QObject* watched, QEvent* event) {
    // A row of the tab grew or shrank (a note shown or hidden).
    if (watched == tabArea_ && event->type() == QEvent::LayoutRequest) fitHeight();
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QWidget::eventFilter(watched, event);
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    // While recording, Escape belongs to the recorder (which sees every key first anyway).
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || state_->isRecording()) return false;
    return handleEscape();
}

bool CaptureSettingsView::handleEscape() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this && isTextEditor(focus)) {
        focus->clearFocus();
        return true;
    }
    close();
    return true;
}

void CaptureSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state_->windowShown();
}

void CaptureSettingsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The system's languages may have changed with its locale: the language list names them anew.
    if (event->type() == QEvent::LocaleChange) state_->settings().refreshSystemLanguages();
}

void CaptureSettingsView::closeEvent(QCloseEvent* event) {
    state_->windowClosed();
    QWidget::closeEvent(event);
}

void CaptureSettingsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), tabRowHeight), StudioTheme::topBarBackground(this));
    painter.fillRect(QRect(0, tabRowHeight, width(), height() - tabRowHeight), StudioTheme::panelBackground(this));
}
