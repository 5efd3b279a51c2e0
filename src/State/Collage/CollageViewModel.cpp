/*
 * Holds the collage's editing state and announces changes to it through one signal that carries a
 * Field. Most setters compare first, so storing an equal value emits nothing. Operations that
 * alter the drawing put their new state in place first and then raise renderVersion, so a listener
 * that redraws on that field reads the finished state. Pictures come in through the image loader,
 * whose signals are connected here, and transient messages clear themselves through the
 * replaceable scheduler.
 */
#include "State/Collage/CollageViewModel.h"

#include "Models/Collage/CollageTemplateCatalog.h"
#include "Models/L10n.h"

#include <QPointer>
#include <QTimer>

// The initializers rely on the declaration order in the class: selectedTemplate_ must precede
// activeLayout_, and loader_ must precede filePaste_, because the later member is built from the
// earlier one.
CollageViewModel::CollageViewModel(Clipboard& clipboard, QObject* parent)
    : QObject(parent),
      clipboard_(clipboard),
      selectedTemplate_(CollageTemplateCatalog::defaultTemplate()),
      activeLayout_(selectedTemplate_.layout),
      loader_(new ImageLoader(this)),
      filePaste_(*loader_, this) {
    schedule = [this](int milliseconds, std::function<void()> action) {
        // With this object as the timer's context, a pending action is dropped when the model is
        // destroyed.
        QTimer::singleShot(milliseconds, this, std::move(action));
    };
    connect(loader_, &ImageLoader::started, this, &CollageViewModel::beginAdding);
    connect(loader_, &ImageLoader::arrived, this, &CollageViewModel::takeLoaded);
    connect(loader_, &ImageLoader::finished, this, &CollageViewModel::finishAdding);
}

void CollageViewModel::setSelectedCountFilter(std::optional<int> filter) {
    if (selectedCountFilter_ == filter) return;
    selectedCountFilter_ = filter;
    notify(Field::selectedCountFilter);
}

void CollageViewModel::setSelectedCategoryFilter(std::optional<CollageTemplateCategory> filter) {
    if (selectedCategoryFilter_ == filter) return;
    selectedCategoryFilter_ = filter;
    notify(Field::selectedCategoryFilter);
}

void CollageViewModel::setSelectedCellIndex(std::optional<int> index) {
    if (selectedCellIndex_ == index) return;
    selectedCellIndex_ = index;
    notify(Field::selectedCellIndex);
}

void CollageViewModel::editSettings(const std::function<void(CollageSettings&)>& edit) {
    // The edit runs on a copy so the old value remains for comparison; changing several settings
    // in one call gives one notification and one redraw.
    CollageSettings edited = settings_;
    edit(edited);
    if (edited == settings_) return;
    settings_ = edited;
    notify(Field::settings);
    bumpRenderVersion();
}

void CollageViewModel::setSelectedAspectPreset(AspectPreset preset) {
    if (selectedAspectPreset_ == preset) return;
    selectedAspectPreset_ = preset;
    notify(Field::selectedAspectPreset);
}

void CollageViewModel::setZoomScale(double scale) {
    if (zoom_.scale == scale) return;
    zoom_.scale = scale;
    notify(Field::zoomScale);
}

void CollageViewModel::setIsFitToWindow(bool fit) {
    if (zoom_.fitToWindow == fit) return;
    zoom_.fitToWindow = fit;
    notify(Field::isFitToWindow);
}

void CollageViewModel::setFittedScale(double scale) {
    if (zoom_.fittedScale == scale) return;
    zoom_.fittedScale = scale;
    notify(Field::fittedScale);
}

void CollageViewModel::bumpRenderVersion() {
    ++renderVersion_;
    notify(Field::renderVersion);
}

// Notifies without comparing and leaves renderVersion alone, so the caller has to raise it once
// its other state is set.
void CollageViewModel::setCells(Cells cells) {
    cells_ = std::move(cells);
    notify(Field::cells);
}

void CollageViewModel::setActiveLayout(CollageLayoutGraph layout) {
    if (activeLayout_ == layout) return;
    activeLayout_ = std::move(layout);
    notify(Field::activeLayout);
}

void CollageViewModel::setSelectedTemplate(const CollageTemplate& chosen) {
    if (selectedTemplate_ == chosen) return;
    selectedTemplate_ = chosen;
    notify(Field::selectedTemplate);
}

void CollageViewModel::setToastMessage(std::optional<QString> message) {
    if (toastMessage_ == message) return;
    toastMessage_ = std::move(message);
    notify(Field::toastMessage);
}

QList<CollageTemplate> CollageViewModel::filteredTemplates() const {
    return CollageTemplateCatalog::templates(selectedCountFilter_, selectedCategoryFilter_);
}

int CollageViewModel::filledCellCount() const {
    int count = 0;
    // Walks the layout rather than counting cells_, so a picture stored under an index the layout
    // lacks is not counted.
    for (const int index : activeLayout_.cellIndices()) count += cells_.contains(index) ? 1 : 0;
    return count;
}

std::optional<CollageCellContent> CollageViewModel::selectedCell() const {
    if (!selectedCellIndex_) return std::nullopt;
    const auto it = cells_.constFind(*selectedCellIndex_);
    if (it == cells_.constEnd()) return std::nullopt;
    return *it;
}

void CollageViewModel::selectTemplate(const CollageTemplate& chosen) {
    // Pictures are gathered before the layout is replaced, since the old layout gives their order.
    // They then fill the new cells by position, closing gaps: pictures in cells 0, 2 and 3 moved
    // to a template with cells 0 and 1 put the first two there, and the third is not carried over.
    QList<CollageCellContent> carried;
    for (const int index : activeLayout_.cellIndices()) {
        if (const auto it = cells_.constFind(index); it != cells_.constEnd()) carried.append(*it);
    }
    setSelectedTemplate(chosen);
    setActiveLayout(chosen.layout);
    Cells placed;
    const QList<int> indices = chosen.layout.cellIndices();
    for (qsizetype i = 0; i < indices.size() && i < carried.size(); ++i) placed.insert(indices[i], carried[i]);
    setCells(std::move(placed));
    // A selection survives only if its index exists in the new layout, though that cell may now
    // hold another picture or none.
    if (selectedCellIndex_ && !indices.contains(*selectedCellIndex_)) setSelectedCellIndex(std::nullopt);
    bumpRenderVersion();
}

void CollageViewModel::applyLayout(const CollageLayoutGraph& layout) {
    if (layout == activeLayout_) return;
    setActiveLayout(layout);
    bumpRenderVersion();
}

void CollageViewModel::resetLayoutDividers() {
    // Only the layout returns to the template's; cells and selection stay as they are.
    setActiveLayout(selectedTemplate_.layout);
    bumpRenderVersion();
    showToast(L10n::text(QStringLiteral("已重置格子分割比例")));
}

void CollageViewModel::showToast(const QString& message) { showToast(message, true); }

void CollageViewModel::showToast(const QString& message, bool countsAsOther) {
    if (countsAsOther) ++toastsShown_;
    setToastMessage(message);
    // Never cancelled: a newer message simply outlives this check.
    QPointer<CollageViewModel> self(this);
    // Comparing the text protects a newer message: with A shown at 0 ms and B at 1000 ms, A's
    // check at 2400 ms leaves B, which its own check clears at 3400 ms. The guarded pointer
    // matters because a replaced scheduler may run the action after the model is gone.
    schedule(toastMilliseconds, [self, message] {
        if (self && self->toastMessage_ == message) self->setToastMessage(std::nullopt);
    });
}
