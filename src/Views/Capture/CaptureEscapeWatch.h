#pragma once

#include <QObject>

#include <functional>

// Escape during the countdown: inside this program the key is consumed; anywhere else it is seen
// through raw key events and left to its program. Destroying the watch ends both.
class CaptureEscapeWatch final : public QObject {
    Q_OBJECT
public:
    explicit CaptureEscapeWatch(std::function<void()> pressed);
    ~CaptureEscapeWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    std::function<void()> pressed_;
};
