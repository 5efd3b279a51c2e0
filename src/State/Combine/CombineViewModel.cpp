// The combine list: adding, pasting, removing, reordering, sorting and turning pictures.
#include "State/Combine/CombineViewModel.h"

#include "Engine/Combine/CombineItems.h"
#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"
#include "Models/NaturalNameOrder.h"
#include "State/ClipboardImagePaste.h"
#include "State/ImageLoadReport.h"

#include <QTimer>

#include <algorithm>

// Keeps the picture list and its selection in step with the preview and the messages. An edit
// copies the list, changes the copy, hands it to setItems and then refreshes the layout and
// preview. Added files are tracked by load number: addImages files an entry, takeLoaded appends
// each picture that could be read, and finishAdding removes the entry and reports the result. A
// paste goes through the clipboard fetch instead and ends in addPasted, whether it brought files
// or a picture.
CombineViewModel::CombineViewModel(Clipboard& clipboard, QObject* parent)
    : QObject(parent), clipboard_(clipboard), loader_(new ImageLoader(this)), filePaste_(*loader_, this) {
    // Qt drops the call when the context is destroyed first, so showToast can let its action
    // capture this.
    scheduler = [](int milliseconds, QObject* context, std::function<void()> action) {
        QTimer::singleShot(milliseconds, context, std::move(action));
    };
    // filePaste_ works through the same loader; both slots ignore a load whose number is not in
    // addings_.
    connect(loader_, &ImageLoader::arrived, this, &CombineViewModel::takeLoaded);
    connect(loader_, &ImageLoader::finished, this, &CombineViewModel::finishAdding);
}

CombineViewModel::~CombineViewModel() = default;

// Notifies even when the list is unchanged, and leaves the selection and the preview to the
// caller.
void CombineViewModel::setItems(std::vector<CombineItem> items) {
    items_ = std::move(items);
    notify(Field::items);
}

void CombineViewModel::setSelectedItemID(const std::optional<QUuid>& id) {
    if (selectedItemID_ == id) return;
    selectedItemID_ = id;
    notify(Field::selectedItemID);
}

void CombineViewModel::setSettings(const CombineSettings& settings) {
    if (settings_ == settings) return;
    settings_ = settings;
    notify(Field::settings);
    refreshPreview();
}

void CombineViewModel::setFittedScale(double scale) {
    if (zoom_.fittedScale == scale) return;
    zoom_.fittedScale = scale;
    notify(Field::fittedScale);
}

void CombineViewModel::setZoomScale(double scale) {
    if (zoom_.scale == scale) return;
    zoom_.scale = scale;
    notify(Field::zoomScale);
}

void CombineViewModel::setIsFitToWindow(bool fit) {
    if (zoom_.fitToWindow == fit) return;
    zoom_.fitToWindow = fit;
    notify(Field::isFitToWindow);
}

// Showing the text already on display sends no second notice.
void CombineViewModel::setToastMessage(const std::optional<QString>& message) {
    if (toastMessage_ == message) return;
    toastMessage_ = message;
    notify(Field::toastMessage);
}

// Counted as a message from elsewhere, which finishAdding may leave standing in place of its own.
void CombineViewModel::showToast(const QString& message) { showToast(message, true); }

void CombineViewModel::showToast(const QString& message, bool countsAsOther) {
    if (countsAsOther) ++toastsShown_;
    setToastMessage(message);
    // Never cancelled: a newer message outlives this check, and the same text is not extended.
    scheduler(toastMilliseconds, this, [this, message] {
        // With A shown at 0 ms and B at 1000 ms, the check at 2400 ms finds B and leaves it, and B
        // goes at 3400 ms. The same text shown at both times goes at 2400 ms.
        if (toastMessage_ == message) setToastMessage(std::nullopt);
    });
}

int CombineViewModel::indexOf(const QUuid& id) const {
    const auto it = std::ranges::find(items_, id, &CombineItem::id);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void CombineViewModel::addImagesDialog() {
    if (!runOpenPanel) return;
    const QList<QUrl> chosen =
        runOpenPanel({.title = L10n::text(QStringLiteral("添加拼图图片")), .allowsMultiple = true});
    if (!chosen.isEmpty()) addImages(chosen);
}

// The entry is filed once load has returned its number; a result delivered before that would find
// no entry and be ignored. The message count is stored so that finishAdding can tell whether
// another message came up meanwhile.
void CombineViewModel::addImages(const QList<QUrl>& urls) {
    addings_.emplace(loader_->load(urls, int(CombineItems::thumbnailMaxEdge)), Adding{0, toastsShown_});
}

void CombineViewModel::replaceImages(const QList<QUrl>& urls) {
    // What is still loading would land in the new list.
    loader_->cancel();
    setItems({});
    // With nothing selected, takeLoaded selects the first picture that arrives.
    setSelectedItemID(std::nullopt);
    refreshPreview();
    addImages(urls);
}

void CombineViewModel::takeLoaded(const ImageLoadResult& result) {
    const auto adding = addings_.find(result.load);
    // An unreadable file is not counted here; finishAdding names it from the loader's own lists.
    if (adding == addings_.end() || !result.picture) return;
    ++adding->second.added;
    std::vector<CombineItem> items = items_;
    items.push_back(CombineItems::fromFile(QUuid::createUuid(), result.url, *result.picture));
    setItems(std::move(items));
    // A selection made earlier is kept while more pictures arrive.
    if (!selectedItemID_) setSelectedItemID(items_.front().id);
    refreshLayoutNowPreviewSoon();
}

void CombineViewModel::finishAdding(int load, bool cancelled) {
    const auto it = addings_.find(load);
    if (it == addings_.end()) return;
    // Copied out because erasing the entry would leave a reference to it dangling.
    const Adding adding = it->second;
    addings_.erase(it);
    // The list as it ends up, drawn at once.
    if (previewPending_ || previewRendering_) refreshPreview();
    // A load cancelled before anything arrived (or before its turn) has nothing to say.
    if (cancelled && adding.added == 0) return;
    // Both parts are needed. If the count was 3 at the start and is 4 now, another message was
    // shown, but it matters only while a message is still on display.
    const bool otherMessage = adding.toastsBefore != toastsShown_ && toastMessage_;
    const bool failures = !loader_->unreadable().isEmpty() || !loader_->partial().isEmpty();
    // A message given meanwhile (the browser's "sent" note) stands unless files need naming.
    if (otherMessage && !failures) return;
    // Passing false keeps this report from counting as another message for an adding still
    // waiting.
    showToast(ImageLoadReport::message(adding.added, loader_->unreadable(), loader_->partial()), false);
}

void CombineViewModel::pasteFromClipboard() {
    // The clipboard is read and decoded off the interface thread, listed files through the loader; the
    // newest paste wins.
    const int paste = ++pastes_;
    using Made =
        std::expected<std::pair<QList<QUrl>, std::optional<CombineItem>>, std::optional<ClipboardFetch::Failure>>;
    // The first function captures nothing, so decoding touches no state of this object; the second
    // one changes the list.
    ClipboardImagePaste::fetch(
        clipboard_, this,
        [](const ClipboardImagePaste::Result& pasted) -> Made {
            if (!pasted) return std::unexpected(pasted.error());
            std::optional<CombineItem> item;
            // The name stays empty here because addPasted numbers it from the list as it is when
            // the picture joins.
            if (pasted->image) item = CombineItems::make(QUuid::createUuid(), std::nullopt, QString(), *pasted->image);
            return std::pair(pasted->files, std::move(item));
        },
        [this, paste](const Made& pasted) {
        // If paste 1 answers while pastes_ is 2, a newer paste has taken over and this result is
        // dropped.
        if (paste != pastes_) return;
        // From here isPasting is false, even while listed files are still being read.
        pastes_ = 0;
        if (!pasted) return showToast(ClipboardImagePaste::failureMessage(pasted.error()));
        const auto& [files, item] = *pasted;
        // Relies on a successful fetch without files carrying a picture, since item is not tested
        // before use.
        if (files.isEmpty()) return addPasted(*item, {});
        // Listed files come before the clipboard's own picture, which is used only when none of
        // them can be read.
        filePaste_.read(
            files, int(CombineItems::thumbnailMaxEdge),
            [this](const QUrl& url, const LoadedPicture& picture, const QString& failures) {
            addPasted(CombineItems::fromFile(QUuid::createUuid(), url, picture), failures);
            },
            [this, item](const QList<QUrl>& unreadable, const std::optional<ImageIOError>&) {
            if (item) return addPasted(*item, ImageLoadReport::failures(unreadable, {}));
            showToast(ClipboardImagePaste::failureMessage(std::nullopt) + ImageLoadReport::names(unreadable));
        });
        });
}

// With three pictures in the list the new one is numbered 4. After a removal a number can occur
// again, so items are told apart by id and not by name. A name taken from a file is replaced too.
void CombineViewModel::addPasted(CombineItem item, const QString& failures) {
    item.name = L10n::text(QStringLiteral("剪贴板图片 %1$@"), QString::number(items_.size() + 1));
    // Kept now because the item is moved into the list before it is selected.
    const QUuid id = item.id;
    std::vector<CombineItem> items = items_;
    items.push_back(std::move(item));
    setItems(std::move(items));
    setSelectedItemID(id);
    refreshPreview();
    showToast(L10n::text(QStringLiteral("已粘贴图片到拼图列表")) + failures);
}

void CombineViewModel::removeItem(QUuid id) {
    std::vector<CombineItem> items = items_;
    std::erase_if(items, [&id](const CombineItem& item) { return item.id == id; });
    setItems(std::move(items));
    if (selectedItemID_ == id) {
        // setItems has already run, so the first item is taken from the list without the removed
        // one.
        setSelectedItemID(items_.empty() ? std::nullopt : std::optional(items_.front().id));
    }
    refreshPreview();
}

void CombineViewModel::clearAll() {
    setItems({});
    setSelectedItemID(std::nullopt);
    refreshPreview();
    showToast(L10n::text(QStringLiteral("已清空所有图片")));
}

// toIndex is the position in the finished list. Moving 0 to 2 in A, B, C, D first leaves B, C, D
// and then gives B, C, A, D. The largest toIndex equals the size after the erase, which is still a
// valid place to insert.
void CombineViewModel::moveItem(int fromIndex, int toIndex) {
    const int count = int(items_.size());
    if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= count || toIndex >= count) return;
    std::vector<CombineItem> items = items_;
    CombineItem moved = std::move(items[std::size_t(fromIndex)]);
    items.erase(items.begin() + fromIndex);
    items.insert(items.begin() + toIndex, std::move(moved));
    setItems(std::move(items));
    refreshPreview();
}

void CombineViewModel::reverseOrder() {
    // Fewer than two pictures have no order to change, so neither a redraw nor a message follows.
    if (items_.size() < 2) return;
    std::vector<CombineItem> items = items_;
    std::ranges::reverse(items);
    setItems(std::move(items));
    refreshPreview();
    showToast(L10n::text(QStringLiteral("已反转排序")));
}

void CombineViewModel::sortByName() {
    if (items_.size() < 2) return;
    std::vector<CombineItem> items = items_;
    // A stable sort keeps pictures whose names compare equal in their present order.
    std::ranges::stable_sort(items, [](const CombineItem& a, const CombineItem& b) {
        return NaturalNameOrder::compare(a.name, b.name) < 0;
    });
    setItems(std::move(items));
    refreshPreview();
    showToast(L10n::text(QStringLiteral("已按名称排序")));
}

void CombineViewModel::rotateItem(QUuid id, int deltaTurns) {
    const int index = indexOf(id);
    if (index < 0) return;
    std::vector<CombineItem> items = items_;
    CombineItem& item = items[std::size_t(index)];
    // Adding 4 keeps a turn back from going negative: 0 with -1 gives 3. This holds for turns of 0
    // to 3 and a deltaTurns of -4 or more.
    item.quarterTurns = (item.quarterTurns + deltaTurns + 4) % 4;
    setItems(std::move(items));
    refreshPreview();
}
