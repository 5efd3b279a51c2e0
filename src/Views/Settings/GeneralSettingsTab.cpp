/*
 * Builds the general settings page as four cards and keeps its controls in step with the settings
 * store. The constructor creates the cards, whose controls start without their stored values, then
 * connects the store's change signals and fills everything in through refresh and
 * refreshPermission. A user's action goes straight to a store setter, while values travel back
 * only through refresh. The screen permission has its own path, from the window state through
 * refreshPermission. Both refresh methods dereference pointers that the card builders set, so the
 * cards must exist first.
 */
#include "Views/Settings/GeneralSettingsTab.h"

#include "Models/Settings/AppAppearanceMode.h"
#include "Models/Settings/InterfaceLanguages.h"
#include "Models/L10n.h"
#include "Models/Capture/WindowCaptureShadowStyle.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/Settings/SettingsCard.h"
#include "Views/Settings/SettingsControls.h"
#include "Views/Settings/WindowShadowStyleCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// These arrays tie a control's position to its enum value. The controls are filled in array order,
// clicks index back into the arrays, and refresh looks positions up in them, so both directions
// must use the same array.
constexpr std::array appearances = allCases<AppAppearanceMode>();
constexpr std::array languages = allCases<InterfaceLanguage>();
constexpr std::array shadowStyles = allCases<WindowCaptureShadowStyle>();

// A symbol drawn in a colour that can change (the permission state's mark).
class SymbolView final : public QWidget {
public:
    // The colour is passed as a function rather than a value and is called at each paint with this
    // widget, so it can follow the widget's current theme. A fractional side is rounded up to
    // whole pixels: 15.5 gives a 16 × 16 widget.
    SymbolView(const QString& symbol, std::function<QColor(const QWidget*)> color, double side, QWidget* parent)
        : QWidget(parent), symbol_(symbol), color_(std::move(color)) {
        setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    }
    void setSymbol(const QString& symbol, std::function<QColor(const QWidget*)> color) {
        symbol_ = symbol;
        color_ = std::move(color);
        // Schedules a repaint; without it the old symbol could stay on screen until something else
        // caused one.
        update();
    }
    QString symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, color_(this));
    }

private:
    QString symbol_;
    std::function<QColor(const QWidget*)> color_;
};

QColor accent(const QWidget* widget) { return StudioTheme::accent(widget); }

QStringList appearanceTitles() {
    QStringList titles;
    for (AppAppearanceMode mode : appearances) titles << L10n::text(rawValue(mode));
    return titles;
}

// Returns the position of the first match. A value missing from the array yields the array's size,
// which is one past the last valid index, so callers should pass values the array holds.
template <typename Array, typename Value>
int indexOf(const Array& values, Value value) {
    return int(std::find(values.begin(), values.end(), value) - values.begin());
}

}  // namespace

GeneralSettingsTab::GeneralSettingsTab(SettingsWindowState& state, QWidget* parent) : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    // The cards come before the connections and the refresh calls below, because refresh and
    // refreshPermission use the controls these builders create without checking them for null.
    column->addWidget(appearanceCard());
    column->addWidget(shadowStyleCard());
    column->addWidget(behaviourCard());
    column->addWidget(permissionCard());

    CaptureSettingsStore& settings = state_.settings();
    // One slot serves the whole list, so any of these changes re-reads every value that refresh
    // shows. A new setting shown on this page needs its signal here, or its control goes stale
    // when the store changes elsewhere. The braced list deduces a single type, so signals with a
    // different signature need a connect of their own.
    for (auto signal :
         {&CaptureSettingsStore::appearanceChanged, &CaptureSettingsStore::interfaceLanguageChanged,
          &CaptureSettingsStore::systemLanguagesChanged, &CaptureSettingsStore::windowShadowStyleChanged,
          &CaptureSettingsStore::launchAtLoginChanged, &CaptureSettingsStore::keepRunningInMenuBarChanged,
          &CaptureSettingsStore::hideMainWindowDuringCaptureChanged, &CaptureSettingsStore::showCaptureMagnifierChanged,
          &CaptureSettingsStore::includeCursorChanged, &CaptureSettingsStore::autoCopyToClipboardChanged,
          &CaptureSettingsStore::openInEditorAfterCaptureChanged, &CaptureSettingsStore::copyOnCloseChanged,
          &CaptureSettingsStore::timerDelaySecondsChanged}) {
        connect(&settings, signal, this, &GeneralSettingsTab::refresh);
    }
    connect(&state_, &SettingsWindowState::screenPermissionChanged, this, &GeneralSettingsTab::refreshPermission);
    // Signals report only later changes, so the first values have to be pulled in explicitly.
    refresh();
    refreshPermission();
}

QWidget* GeneralSettingsTab::appearanceCard() {
    auto* card = new SettingsCard(L10n::text(QStringLiteral("界面外观")), this);
    QWidget* panel = card->panel();
    CaptureSettingsStore& settings = state_.settings();

    auto* appearanceRow = SettingsControls::row(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(SettingsControls::text(L10n::text(QStringLiteral("主题外观")), StudioTheme::Role::primaryText,
                                            StudioFonts::system(12.5, QFont::Medium), panel));
    texts->addWidget(SettingsControls::text(L10n::text(QStringLiteral("默认跟随 macOS 系统外观自动切换")),
                                            StudioTheme::Role::subtleText, StudioFonts::system(11), panel));
    appearanceRow->addLayout(texts, 1);
    appearanceRow->addSpacing(8);
    appearance_ = new StudioSegmentedPicker(appearanceTitles(), StudioFonts::system(11.5, QFont::Medium), panel);
    appearance_->setMinimumWidth(174);
    appearance_->setAccessibleName(L10n::text(QStringLiteral("主题外观")));
    appearanceRow->addWidget(appearance_, 0, Qt::AlignRight | Qt::AlignVCenter);
    // The lambda captures the store itself through the reference, not the local name, so it stays
    // valid after this method returns. The picker's index is used unchecked, which relies on its
    // segments having been made from the same appearances array.
    connect(appearance_, &StudioSegmentedPicker::indexEdited, this,
            [&settings](int index) { settings.setAppearance(appearances[std::size_t(index)]); });
    card->content()->addLayout(appearanceRow);

    auto* languageRow = SettingsControls::row(8);
    languageRow->addWidget(new SymbolView(QStringLiteral("translate"), accent, 13, panel));
    languageRow->addWidget(SettingsControls::text(L10n::text(QStringLiteral("language.title")),
                                                  StudioTheme::Role::primaryText, StudioFonts::system(12), panel),
                           1);
    language_ = new QComboBox(panel);
    language_->setFont(StudioFonts::system(11.5));
    language_->setAccessibleName(L10n::text(QStringLiteral("language.title")));
    // Adds one blank entry per language, because refresh only renames existing entries and selects
    // among them. The labels depend on the system's languages and can change while the page is
    // open, so they are written there and not here.
    for (std::size_t i = 0; i < languages.size(); ++i) language_->addItem(QString());
    language_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The activated signal comes from the user's choice alone. When refresh calls setCurrentIndex
    // it is not emitted, so showing the stored language does not write it back.
    connect(language_, &QComboBox::activated, this,
            [&settings](int index) { settings.setInterfaceLanguage(languages[std::size_t(index)]); });
    languageRow->addWidget(language_);
    languageRestart_ = SettingsControls::button(L10n::text(QStringLiteral("退出并重启应用")), panel);
    connect(languageRestart_, &QAbstractButton::clicked, this, [this] {
        // Tested first because relaunch may be unset; the click then does nothing.
        if (state_.relaunch) state_.relaunch();
    });
    languageRow->addWidget(languageRestart_);
    card->content()->addLayout(languageRow);
    return card;
}

QWidget* GeneralSettingsTab::shadowStyleCard() {
    auto* card = new SettingsCard(L10n::text(QStringLiteral("窗口截屏样式")), this);
    QWidget* panel = card->panel();
    card->content()->addWidget(
        SettingsControls::text(L10n::text(QStringLiteral("区域截屏中按 Space 切换到窗口模式时生效")),
                               StudioTheme::Role::subtleText, StudioFonts::system(11), panel));
    auto* cards = SettingsControls::row(10);
    for (std::size_t i = 0; i < shadowStyles.size(); ++i) {
        const WindowCaptureShadowStyle style = shadowStyles[i];
        shadowCards_[i] = new WindowShadowStyleCard(style, panel);
        // The style is captured by value, since the loop variable is gone by the time a card is
        // clicked. The click only writes to the store; the selected mark is set by refresh.
        connect(shadowCards_[i], &QAbstractButton::clicked, this,
                [this, style] { state_.settings().setWindowShadowStyle(style); });
        cards->addWidget(shadowCards_[i], 1);
    }
    card->content()->addLayout(cards);
    return card;
}

// Creates a check box and registers it with its reader, which refresh calls later to show the
// stored value. The untranslated title serves as translation key, object name and table key, so it
// must be unique on this page: a second box with the same title would replace the first one's
// entry, and refresh would no longer update the first.
QCheckBox* GeneralSettingsTab::addToggle(const char* title, QWidget* parent, std::function<bool()> read,
                                         std::function<void(bool)> write) {
    const QString key = QString::fromUtf8(title);
    auto* box = new QCheckBox(L10n::text(key), parent);
    box->setFont(StudioFonts::system(12));
    box->setObjectName(key);
    // Only the user's click writes; showing the store's value does not.
    connect(box, &QCheckBox::clicked, this, [write = std::move(write)](bool on) { write(on); });
    toggles_[key] = Toggle{box, std::move(read)};
    return box;
}

// Looks a box up by its untranslated title, whatever language is displayed, and returns null for
// an unknown one.
QCheckBox* GeneralSettingsTab::toggle(const QString& title) const {
    const auto it = toggles_.find(title);
    return it == toggles_.end() ? nullptr : it->second.box;
}

QWidget* GeneralSettingsTab::behaviourCard() {
    auto* card = new SettingsCard(L10n::text(QStringLiteral("启动、常驻与截屏行为")), this);
    QWidget* panel = card->panel();
    card->content()->setSpacing(2);
    CaptureSettingsStore& s = state_.settings();
    using Store = CaptureSettingsStore;
    // Turns a getter and a setter of the store into the two callbacks addToggle takes. The
    // getter's type is left open, so any whose result converts to bool fits, while the setter must
    // take a bool and return nothing. Both callbacks refer to the store and must not outlive it.
    const auto bound = [&s](auto read, void (Store::*write)(bool)) {
        return std::pair{std::function<bool()>([&s, read] { return bool((s.*read)()); }),
                         std::function<void(bool)>([&s, write](bool on) { (s.*write)(on); })};
    };
    const auto single = [&](const char* title, auto binding) {
        auto* line = SettingsControls::row(8);
        line->addWidget(addToggle(title, panel, binding.first, binding.second));
        line->addStretch();
        card->content()->addLayout(line);
    };
    // Both boxes get the same stretch, so they share the line's width equally and the second ones
    // line up from row to row.
    const auto pair = [&](const char* left, auto leftBinding, const char* right, auto rightBinding) {
        auto* line = SettingsControls::row(12);
        line->addWidget(addToggle(left, panel, leftBinding.first, leftBinding.second), 1);
        line->addWidget(addToggle(right, panel, rightBinding.first, rightBinding.second), 1);
        card->content()->addLayout(line);
    };
    // An autostart entry needs no approval, so the approval button of other systems never shows.
    single("开机登录时自动启动（常驻时静默驻留菜单栏）", bound(&Store::launchAtLogin, &Store::setLaunchAtLogin));
    pair("关闭主窗口后菜单栏常驻", bound(&Store::keepRunningInMenuBar, &Store::setKeepRunningInMenuBar),
         "截屏时自动隐藏主窗口", bound(&Store::hideMainWindowDuringCapture, &Store::setHideMainWindowDuringCapture));
    pair("区域截屏显示像素放大镜", bound(&Store::showCaptureMagnifier, &Store::setShowCaptureMagnifier),
         "截屏包含鼠标光标", bound(&Store::includeCursor, &Store::setIncludeCursor));
    pair("截屏后自动复制到剪贴板", bound(&Store::autoCopyToClipboard, &Store::setAutoCopyToClipboard),
         "确认后立即在编辑打开", bound(&Store::openInEditorAfterCapture, &Store::setOpenInEditorAfterCapture));
    single("关闭(Esc)时复制到剪贴板", bound(&Store::copyOnClose, &Store::setCopyOnClose));
    card->content()->addWidget(new StudioDivider(panel));

    auto* timerRow = SettingsControls::row(8);
    timerRow->addWidget(SettingsControls::text(L10n::text(QStringLiteral("延时截屏倒计时")),
                                               StudioTheme::Role::primaryText, StudioFonts::system(12), panel),
                        1);
    timer_ = new StudioSegmentedPicker({L10n::text(QStringLiteral("3 秒")), L10n::text(QStringLiteral("5 秒"))},
                                       StudioFonts::system(11.5, QFont::Medium), panel);
    timer_->setMinimumWidth(124);
    timer_->setAccessibleName(L10n::text(QStringLiteral("延时截屏倒计时")));
    // Index 1 stores 5 seconds and any other index stores 3. The reverse mapping is in refresh, so
    // the segments, this lambda and that line have to change together.
    connect(timer_, &StudioSegmentedPicker::indexEdited, this,
            [&s](int index) { s.setTimerDelaySeconds(index == 1 ? 5 : 3); });
    timerRow->addWidget(timer_, 0, Qt::AlignRight | Qt::AlignVCenter);
    card->content()->addLayout(timerRow);
    return card;
}

QWidget* GeneralSettingsTab::permissionCard() {
    auto* card = new SettingsCard(L10n::text(QStringLiteral("录屏权限状态")), this);
    QWidget* panel = card->panel();
    auto* line = SettingsControls::row(9);
    // The empty symbol and the blank texts below are placeholders; the constructor calls
    // refreshPermission before the page can be painted.
    permissionIcon_ = new SymbolView(QString(), accent, 15.5, panel);
    line->addWidget(permissionIcon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    permissionTitle_ =
        SettingsControls::text({}, StudioTheme::Role::primaryText, StudioFonts::system(12, QFont::Medium), panel);
    permissionDetail_ = SettingsControls::text({}, StudioTheme::Role::subtleText, StudioFonts::system(10.5), panel);
    texts->addWidget(permissionTitle_);
    texts->addWidget(permissionDetail_);
    line->addLayout(texts, 1);
    line->addSpacing(6);
    permissionRefresh_ = SettingsControls::button(L10n::text(QStringLiteral("刷新")), panel);
    connect(permissionRefresh_, &QAbstractButton::clicked, this, [this] { state_.refreshScreenPermissionLive(); });
    line->addWidget(permissionRefresh_);
    permissionRestart_ = SettingsControls::button(L10n::text(QStringLiteral("重启生效")), panel);
    connect(permissionRestart_, &QAbstractButton::clicked, this, [this] {
        if (state_.relaunch) state_.relaunch();
    });
    line->addWidget(permissionRestart_);
    // X11 asks no permission: there is no system page to open, so that button is left out.
    card->content()->addLayout(line);
    return card;
}

// Copies the store's values into the controls and writes nothing to the store. It can run at any
// time after the cards are built, and repeating it is harmless because it sets each control
// outright.
void GeneralSettingsTab::refresh() {
    const CaptureSettingsStore& settings = state_.settings();
    appearance_->setCurrentIndex(indexOf(appearances, settings.appearance()));
    // The locale for the labels comes from launchLanguage, not from interfaceLanguage, which is
    // the choice selected in the box below.
    const QLocale displayLocale(rawValue(settings.launchLanguage()));
    for (std::size_t i = 0; i < languages.size(); ++i) {
        language_->setItemText(int(i),
                               InterfaceLanguages::label(languages[i], settings.systemLanguages(), displayLocale));
    }
    // Selecting comes after the renaming loop, and the index fits because the box was filled with
    // one entry per element of the same array.
    language_->setCurrentIndex(indexOf(languages, settings.interfaceLanguage()));
    languageRestart_->setVisible(settings.languageRestartNeeded());
    for (std::size_t i = 0; i < shadowStyles.size(); ++i) {
        shadowCards_[i]->setSelected(settings.windowShadowStyle() == shadowStyles[i]);
    }
    for (const auto& [title, entry] : toggles_) entry.box->setChecked(entry.read());
    // Only a stored 5 selects the second segment; any other value, not just 3, shows as the first.
    timer_->setCurrentIndex(settings.timerDelaySeconds() == 5 ? 1 : 0);
}

void GeneralSettingsTab::refreshPermission() {
    const bool granted = state_.hasScreenPermission();
    // The cast holds because permissionCard stores a SymbolView here. SymbolView declares no
    // Q_OBJECT, so qobject_cast could not be used for it. The colour lambda copies granted, since
    // it runs at paint time, after this method has returned.
    static_cast<SymbolView*>(permissionIcon_)
        ->setSymbol(granted ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("exclamationmark.triangle.fill"),
                    [granted](const QWidget*) {
        return granted ? SettingsControls::systemGreen() : SettingsControls::systemOrange();
        });
    permissionTitle_->setText(granted ? L10n::text(QStringLiteral("已授权「录屏与系统录音」"))
                                      : L10n::text(QStringLiteral("未生效「录屏与系统录音」")));
    permissionDetail_->setText(granted ? L10n::text(QStringLiteral("截屏与离线 OCR 均可用（无需辅助功能）"))
                                       : L10n::text(QStringLiteral("勾选后点「重启生效」刷新进程权限")));
    // The restart button is offered only while the permission is not in effect; the refresh button
    // stays visible in both states.
    permissionRestart_->setVisible(!granted);
}
