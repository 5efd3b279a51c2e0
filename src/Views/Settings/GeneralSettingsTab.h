#pragma once

#include <QWidget>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class SettingsWindowState;
class StudioBorderedButton;
class StudioLabel;
class StudioSegmentedPicker;
class WindowShadowStyleCard;

// The general tab: appearance, interface language, window-capture style, start-up and capture
// switches, the timer countdown and whether the screen can be read. Every control is bound both
// ways to the settings store: a change in the store shows at once, a click writes once.
class GeneralSettingsTab : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSettingsTab(SettingsWindowState& state, QWidget* parent = nullptr);

    StudioSegmentedPicker* appearancePicker() const { return appearance_; }
    QComboBox* languagePicker() const { return language_; }
    StudioBorderedButton* languageRestartButton() const { return languageRestart_; }
    WindowShadowStyleCard* shadowCard(int index) const { return shadowCards_[index]; }
    // The switches by their (Chinese) title.
    QCheckBox* toggle(const QString& title) const;
    StudioSegmentedPicker* timerPicker() const { return timer_; }
    StudioLabel* permissionTitle() const { return permissionTitle_; }
    StudioBorderedButton* permissionRefreshButton() const { return permissionRefresh_; }
    StudioBorderedButton* permissionRestartButton() const { return permissionRestart_; }

private:
    QWidget* appearanceCard();
    QWidget* shadowStyleCard();
    QWidget* behaviourCard();
    QWidget* permissionCard();
    struct Toggle {
        QCheckBox* box = nullptr;
        std::function<bool()> read;
    };
    QCheckBox* addToggle(const char* title, QWidget* parent, std::function<bool()> read,
                         std::function<void(bool)> write);
    void refresh();
    void refreshPermission();

    SettingsWindowState& state_;
    StudioSegmentedPicker* appearance_ = nullptr;
    QComboBox* language_ = nullptr;
    StudioBorderedButton* languageRestart_ = nullptr;
    WindowShadowStyleCard* shadowCards_[2] = {};
    std::map<QString, Toggle> toggles_;
    StudioSegmentedPicker* timer_ = nullptr;
    QWidget* permissionIcon_ = nullptr;
    StudioLabel* permissionTitle_ = nullptr;
    StudioLabel* permissionDetail_ = nullptr;
    StudioBorderedButton* permissionRefresh_ = nullptr;
    StudioBorderedButton* permissionRestart_ = nullptr;
};
