#pragma once

#include "State/OutputRender.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <map>

// One mode's output drawn off the interface thread for a copy, a pin, a drag or a send, with its
// progress and a cancel. Each drawing delivers its own picture (two pins are two pictures); the
// progress shown is that of the latest. Main thread only.
class OutputJob : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const OutputRender::Result& picture, const QString& name)>;

    explicit OutputJob(QObject* parent = nullptr);
    ~OutputJob() override;

    // `done` hears of the picture on the interface thread, unless the drawing was cancelled.
    void start(OutputRender render, Done done);
    // Stops every drawing under way; none of them delivers.
    void cancel();
    bool isRunning() const { return !running_.empty(); }
    // From 0 to 1, of the latest drawing while one runs.
    double progress() const { return progress_; }

    // Output drawings run here, apart from the pools that read thumbnails and previews.
    static QThreadPool& pool();

signals:
    void changed();

private:
    void setProgress(double progress);

    // By the number of the drawing, in the order they started.
    std::map<quint64, QFuture<OutputRender::Result>> running_;
    quint64 lastDrawing_ = 0;
    double progress_ = 0;
};
