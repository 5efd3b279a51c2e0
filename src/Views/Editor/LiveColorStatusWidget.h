#pragma once

#include "Models/Editor/SampledPixelColor.h"

#include <QWidget>

#include <optional>

class EditorViewModel;
class HoverReadoutState;
class QComboBox;

// The pill of the bottom bar that shows the pixel under the pointer: a swatch, its value in the
// chosen format and its position, and the format picker. Of the hover readouts it observes only
// the sample, so pointer movement repaints this pill and nothing around it.
class LiveColorStatusWidget final : public QWidget {
    Q_OBJECT
public:
    LiveColorStatusWidget(HoverReadoutState& hoverState, EditorViewModel& vm, QWidget* parent = nullptr);

    static constexpr int pillWidth = 256;  // 7 + 14 + 6 + 138 + 6 + 78 + 7
    static constexpr int pillHeight = 24;

    QComboBox* formatPicker() const { return picker_; }
    // The texts as painted: the value (before eliding) and the position; without a sample the hint.
    QString valueText() const;
    QString positionText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncPicker();

    HoverReadoutState& hoverState_;
    EditorViewModel& vm_;
    QComboBox* picker_;
    std::optional<SampledPixelColor> shown_;
};
