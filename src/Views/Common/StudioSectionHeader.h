#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class StudioLabel;

// The title line that opens a group of inspector controls, with an optional value on the right.
class StudioSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit StudioSectionHeader(const QString& title, const std::optional<QString>& trailingText = std::nullopt,
                                 QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setTrailingText(const std::optional<QString>& text);
    StudioLabel* trailingLabel() const { return trailing_; }

private:
    StudioLabel* title_;
    StudioLabel* trailing_;
};
