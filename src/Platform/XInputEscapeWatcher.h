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
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void escapePressed();

private:
    void readEvents();

    std::unique_ptr<XcbConnection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::uint8_t m_extensionOpcode = 0;
    std::uint32_t m_escapeKeycode = 0;
};
