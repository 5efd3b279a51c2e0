#pragma once

#include <QWidget>

class QVBoxLayout;

// The frame around every group of settings: a small grey heading above a rounded, bordered panel
// that spans the tab's width. The heading is shown as given (already localised).
class SettingsCard : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCard(const QString& title, QWidget* parent = nullptr);

    // The panel's column: children go here, leading-aligned, 6 apart.
    QVBoxLayout* content() const { return content_; }
    QWidget* panel() const { return panel_; }

private:
    QWidget* panel_;
    QVBoxLayout* content_;
};
