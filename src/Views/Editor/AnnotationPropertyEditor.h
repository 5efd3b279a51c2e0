#pragma once

#include "Models/Editor/AnnotationItem.h"
#include "Models/Editor/AnnotationTool.h"
#include "Models/EnumTraits.h"
#include "Models/RGBAColor.h"
#include "Views/Common/StudioSliderRow.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <span>
#include <vector>

class EditorViewModel;
class QCheckBox;
class QVBoxLayout;
class ColorPaletteRow;
class SegmentedChoice;
class StudioBorderedButton;
class StudioLabel;

// The style controls of one annotation kind. It shows a snapshot: the tool's defaults while
// nothing is selected, else the one selected annotation. Each control rebuilds the snapshot's
// payload with its own field changed and hands it to applyKindEdit; refresh() gives every control
// (and every later write) the current snapshot, so edits made on the canvas are never reverted.
class AnnotationPropertyEditor : public QWidget {
    Q_OBJECT
public:
    AnnotationPropertyEditor(EditorViewModel& vm, AnnotationTool tool, const AnnotationItem& item,
                             QWidget* parent = nullptr);

    // A snapshot of the same kind; controls update in place with their signals blocked.
    void refresh(const AnnotationItem& item);
    const AnnotationItem& item() const { return item_; }
    // Nothing singly selected: the tool's defaults, always written (no undo, except the counter
    // number). One selected: that annotation, one undo step unless nothing changed.
    void applyKindEdit(const AnnotationKind& kind);

private:
    struct Row {
        QWidget* widget;
        std::function<void()> update;
        std::function<bool()> shown;
    };

    template <typename K>
    const K& payload() const {
        return std::get<K>(item_.kind);
    }
    template <typename K>
    void edit(const std::function<void(K&)>& change) {
        K next = payload<K>();
        change(next);
        applyKindEdit(next);
    }

    void addRow(QWidget* widget, std::function<void()> update = {}, std::function<bool()> shown = {});
    void header(const QString& key);
    using Range = std::function<std::pair<double, double>()>;
    // A range function sets the slider's range again before each shown value.
    StudioSliderRow* slider(const QString& key, const StudioSliderRow::Options& options, std::function<double()> get,
                            std::function<void(double)> set, std::function<bool()> shown = {}, Range range = {});
    // A percentage of a 0…1 field: shown ×100, written ÷100.
    StudioSliderRow* percentSlider(const QString& key, const StudioSliderRow::Options& options,
                                   std::function<double()> get, std::function<void(double)> set,
                                   std::function<bool()> shown = {});
    // An empty caption gives the picker alone.
    SegmentedChoice* picker(const QString& captionKey, const QString& titleKey, const QStringList& labels,
                            std::function<int()> get, std::function<void(int)> set, std::function<bool()> shown = {});
    template <typename E>
    SegmentedChoice* enumPicker(const QString& captionKey, const QString& titleKey, std::function<E()> get,
                                std::function<void(E)> set) {
        static constexpr auto cases = allCases<E>();
        QStringList labels;
        for (const E value : cases) labels << lookedUp(rawValue(value));
        return picker(
            captionKey, titleKey, labels,
            [get] {
            const E value = get();
            for (std::size_t i = 0; i < cases.size(); ++i) {
                if (cases[i] == value) return int(i);
            }
            return -1;
            },
            [set](int index) { set(cases[std::size_t(index)]); });
    }
    QCheckBox* toggle(const QString& key, std::function<bool()> get, std::function<void(bool)> set,
                      std::function<bool()> shown = {});
    ColorPaletteRow* colorRow(const QString& key, std::span<const RGBAColor> colors, std::function<RGBAColor()> get,
                              std::function<void(const RGBAColor&)> set, std::function<bool()> shown = {});
    StudioBorderedButton* actionButton(const QString& key, const QString& symbol, std::function<void()> action,
                                       std::function<bool()> shown);
    StudioLabel* hint(const QString& key, std::function<bool()> shown, double pointSize = 11);
    static QString lookedUp(const QString& key);
    static StudioSliderRow::Options sliderOptions(double lower, double upper, double step, const QString& unit,
                                                  int precision, double resetValue);

    void buildArrow();
    void buildShape();
    void buildText();
    void buildCounter();
    template <typename Stroke>
    void buildStroke(const QString& title, const QString& widthKey, const StudioSliderRow::Options& width,
                     const QString& opacityKey, const StudioSliderRow::Options& opacity, const QString& colorKey,
                     std::span<const RGBAColor> colors);
    void buildBlurErase();
    void buildMagnifier();
    void buildSpotlight();
    void buildRuler();

    EditorViewModel& vm_;
    const AnnotationTool tool_;
    AnnotationItem item_;
    QVBoxLayout* column_;
    std::vector<Row> rows_;
};
