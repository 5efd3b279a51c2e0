// The combine list: adding, pasting, removing, reordering, sorting and turning pictures.
#include "State/Combine/CombineViewModel.h"

#include "Engine/Combine/CombineItems.h"
#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"
#include "Models/NaturalNameOrder.h"
#include "State/ClipboardImagePaste.h"
#include "Platform/Desktop/ContinueWhileAlive.h"

#include <QCursor>
#include <QFuture>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace {

// Decoding runs on the main thread: the pointer shows it is busy meanwhile.
class BusyCursor {
public:
    BusyCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (shown_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_;
};

}  // namespace

CombineViewModel::CombineViewModel(Clipboard& clipboard, QObject* parent) : QObject(parent), clipboard_(clipboard) {
    scheduler = [](int milliseconds, QObject* context, std::function<void()> action) {
        QTimer::singleShot(milliseconds, context, std::move(action));
    };
}

CombineViewModel::~CombineViewModel() = default;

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
    if (fittedScale_ == scale) return;
    fittedScale_ = scale;
    notify(Field::fittedScale);
}

void CombineViewModel::setZoomScale(double scale) {
    if (zoomScale_ == scale) return;
    zoomScale_ = scale;
    notify(Field::zoomScale);
}

void CombineViewModel::setIsFitToWindow(bool fit) {
    if (isFitToWindow_ == fit) return;
    isFitToWindow_ = fit;
    notify(Field::isFitToWindow);
}

void CombineViewModel::setToastMessage(const std::optional<QString>& message) {
    if (toastMessage_ == message) return;
    toastMessage_ = message;
    notify(Field::toastMessage);
}

void CombineViewModel::showToast(const QString& message) {
    setToastMessage(message);
    // Never cancelled: a newer message outlives this check, and the same text is not extended.
    scheduler(toastMilliseconds, this, [this, message] {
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

void CombineViewModel::addImages(const QList<QUrl>& urls) {
    int added = 0;
    {
        const BusyCursor busy;
        for (const QUrl& url : urls) {
            const auto loaded = ImageIOHelper::loadImage(url.toLocalFile());
            if (!loaded) continue;
            std::vector<CombineItem> items = items_;
            items.push_back(CombineItems::make(QUuid::createUuid(), url, std::nullopt, *loaded));
            setItems(std::move(items));
            ++added;
        }
    }
    if (added == 0) {
        showToast(L10n::text(QStringLiteral("没有可读取的图片文件")));
        return;
    }
    if (!selectedItemID_) setSelectedItemID(items_.front().id);
    refreshPreview();
    showToast(L10n::text(QStringLiteral("已添加 %1$@ 张图片"), QString::number(added)));
}

void CombineViewModel::replaceImages(const QList<QUrl>& urls) {
    setItems({});
    setSelectedItemID(std::nullopt);
    addImages(urls);
}

void CombineViewModel::pasteFromClipboard() {
    // The clipboard is read and decoded off the interface thread; the newest paste wins.
    const int paste = ++pastes_;
    auto made = ClipboardImagePaste::fetch(clipboard_)
                    .then(QtFuture::Launch::Async,
                          [](const ClipboardImagePaste::Result& pasted)
                              -> std::expected<CombineItem, std::optional<ClipboardFetch::Failure>> {
                              if (!pasted) return std::unexpected(pasted.error());
                              return CombineItems::make(QUuid::createUuid(), std::nullopt, QString(), *pasted);
                          });
    ContinueWhileAlive::then(
        made, this, [this, paste](const std::expected<CombineItem, std::optional<ClipboardFetch::Failure>>& pasted) {
            if (paste != pastes_) return;
            pastes_ = 0;
            if (!pasted) {
                showToast(ClipboardImagePaste::failureMessage(pasted.error()));
                return;
            }
            addPasted(*pasted);
        });
}

void CombineViewModel::addPasted(CombineItem item) {
    item.name = L10n::text(QStringLiteral("剪贴板图片 %1$@"), QString::number(items_.size() + 1));
    const QUuid id = item.id;
    std::vector<CombineItem> items = items_;
    items.push_back(std::move(item));
    setItems(std::move(items));
    setSelectedItemID(id);
    refreshPreview();
    showToast(L10n::text(QStringLiteral("已粘贴图片到拼图列表")));
}

void CombineViewModel::removeItem(QUuid id) {
    std::vector<CombineItem> items = items_;
    std::erase_if(items, [&id](const CombineItem& item) { return item.id == id; });
    setItems(std::move(items));
    if (selectedItemID_ == id) {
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
    item.quarterTurns = (item.quarterTurns + deltaTurns + 4) % 4;
    setItems(std::move(items));
    refreshPreview();
}
