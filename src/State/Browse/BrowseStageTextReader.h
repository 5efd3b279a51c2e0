#pragma once

#include "Models/Recognition/DetectedTextLayout.h"
#include "State/BackgroundWork.h"

#include <QHash>
#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class BrowseViewModel;
class TextRecognizer;

// Reads the text of the viewer's picture for one stage, off the interface thread: an animation's
// frames one after another (never in parallel), the whole picture behind a screen-size copy.
class BrowseStageTextReader final : public QObject {
    Q_OBJECT
public:
    // What was read: the picture on show (its first frame for an animation), turned.
    struct Key {
        qint64 image = 0;
        bool animated = false;
        int turns = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // Without a recogniser nothing is read.
    BrowseStageTextReader(const BrowseViewModel& vm, TextRecognizer* recognizer, QObject* parent = nullptr);
    ~BrowseStageTextReader() override;

    // Follows the picture `key` stands for (none: the stage offers no text now): reads the frames
    // not read yet, unless they are being read already.
    void follow(const std::optional<Key>& key);
    // The text of `frame` when it belongs to `key`; empty otherwise.
    const DetectedTextLayout& layout(const std::optional<Key>& key, int frame) const;

signals:
    // A frame's text was read.
    void read();

private:
    void cancel();
    void readNext();

    const BrowseViewModel& vm_;
    TextRecognizer* recognizer_;
    std::optional<Key> readKey_;
    QHash<int, DetectedTextLayout> layouts_;
    std::optional<Key> runningKey_;
    // The frames of the running read and the ones still to read, in order.
    std::vector<QImage> frames_;
    std::vector<int> missing_;
    std::function<std::optional<QImage>()> whole_;
    std::unique_ptr<std::stop_source> stop_;
    BackgroundWork::CancelFlag dropped_;
};
