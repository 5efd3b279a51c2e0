#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QSlider;
class StudioLabel;
class StudioButton;

// A labelled slider whose value shows as text, snaps to its step, stays in its range and can
// offer a reset button.
class StudioSliderRow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        double lower = 0;
        double upper = 1;
        double step = 1;
        QString unit;
        int precision = 0;
        std::optional<double> resetValue;
        std::function<void()> onReset;
    };
    StudioSliderRow(const QString& title, const Options& options, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }
    // Ranges that follow the shown value are set again on each update.
    void setRange(double lower, double upper);
    double lower() const { return options_.lower; }
    double upper() const { return options_.upper; }
    QString valueText() const;
    QSlider* slider() const { return slider_; }
    QAbstractButton* resetButton() const;
    // What a slider position writes: snapped, clamped, or nothing within the same step.
    void writeFromSlider(double raw);

    static constexpr int sliderResolution = 10000;

signals:
    void valueEdited(double value);

private:
    void refresh();

    Options options_;
    double value_ = 0;
    StudioLabel* valueLabel_;
    QSlider* slider_;
    StudioButton* reset_ = nullptr;
    bool syncing_ = false;
};
