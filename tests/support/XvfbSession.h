#pragma once

#include <QProcess>
#include <QString>

#include <memory>

// Starts a private Xvfb server (and optionally openbox) on a free display for the lifetime of the
// object and points DISPLAY at it. Every test that needs a real X server goes through this.
class XvfbSession {
public:
    struct Options {
        bool withWindowManager = false;
        QString screenSize = QStringLiteral("1600x1000x24");
    };

    XvfbSession();
    explicit XvfbSession(const Options& options);
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool isRunning() const { return !display_.isEmpty(); }
    QString display() const { return display_; }  // ":123"

private:
    void startWindowManager();

    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    QString display_;
    QByteArray previousDisplay_;
};
