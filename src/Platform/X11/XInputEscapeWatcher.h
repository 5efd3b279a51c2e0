#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;
class XcbConnection;

// Tells when Escape is pressed anywhere on the X display without taking the key from the program
// that has the focus: XInput2 raw key events selected on the root window, on a connection of our
// own. No key grab is made.
class XInputEscapeWatcher final : public QObject {
    Q_OBJECT
public:
    explicit XInputEscapeWatcher(QObject* parent = nullptr);
    ~XInputEscapeWatcher() override;

    // False without an X server or without XInput 2 on it.
    bool isWatching() const { return notifier_ != nullptr; }

signals:
    void escapePressed();

private:
    void readEvents();

    std::unique_ptr<XcbConnection> connection_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::uint8_t extensionOpcode_ = 0;
    std::uint32_t escapeKeycode_ = 0;
};
