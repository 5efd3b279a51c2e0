#pragma once

#include "Models/AppBuildInfo.h"
#include "Models/Settings/SettingsTab.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <map>

class CaptureSettingsStore;
class Clipboard;
class GlobalHotkeyManager;
class HotkeyEventCapture;
class SettingsTitlebarTabButton;
class SettingsWindowState;
class QLabel;

// The settings window: a fixed 540 × 580 content area (taller only where a tab's content needs it) with
// a row of four tabs at the top and the selected tab below. Every control writes the settings store at once. Escape closes it, except
// while a shortcut is being recorded (the recorder takes Escape) or a text field is being edited
// (Escape ends the editing). A recording still running ends when the tab changes or the window
// closes, and the global hot keys come back.
class CaptureSettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int fixedContentWidth = 540;
    static constexpr int fixedContentHeight = 580;

    struct Services {
        CaptureSettingsStore& settings;
        GlobalHotkeyManager& hotkeys;
        Clipboard& clipboard;
        std::function<bool()> screenReadable;
        AppBuildInfo buildInfo = AppBuildInfo::current();
    };

    explicit CaptureSettingsView(Services services, QWidget* parent = nullptr);
    ~CaptureSettingsView() override;

    SettingsWindowState& state() const { return *state_; }
    HotkeyEventCapture& recorder() const { return *recorder_; }
    SettingsTitlebarTabButton* tabButton(SettingsTab tab) const { return tabButtons_.at(tab); }
    // The content of the selected tab (only that one exists).
    QWidget* currentTab() const { return currentTab_; }
    // The line saying why the settings cannot be saved; hidden while they can.
    QLabel* writeProblemLine() const { return writeProblem_; }
    template <typename Tab>
    Tab* currentTabAs() const {
        return qobject_cast<Tab*>(currentTab_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showSelectedTab();
    void fitHeight();
    void refreshTabButtons();
    // Escape in this window when no recording runs: ends text editing, else closes.
    bool handleEscape();

    Clipboard& clipboard_;
    AppBuildInfo buildInfo_;
    SettingsWindowState* state_;
    HotkeyEventCapture* recorder_;
    std::map<SettingsTab, SettingsTitlebarTabButton*> tabButtons_;
    QWidget* tabArea_ = nullptr;
    QLabel* writeProblem_ = nullptr;
    QWidget* currentTab_ = nullptr;
    std::optional<SettingsTab> shownTab_;
};
