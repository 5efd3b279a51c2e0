#pragma once

#include <QObject>
#include <QStringList>

class KorvaneAppState;

// The running instance's application-level callbacks: the end of launching, open requests and
// the last window closing. Launching again while running reaches it as a forwarded request. Everything it does is a call on the central state.
class KorvaneAppDelegate : public QObject {
    Q_OBJECT

public:
    KorvaneAppDelegate(KorvaneAppState& state, QStringList arguments, QObject* parent = nullptr);

    // The start-up sequence; returns false when the instance directory cannot be watched.
    bool applicationDidFinishLaunching();
    void openURLs(const QList<QUrl>& urls);
    bool shouldTerminateAfterLastWindowClosed() const;
    // A login launch that keeps running in the tray shows no window, not even for a moment.
    bool startsHidden() const;

private:
    KorvaneAppState& state_;
    QStringList arguments_;
};
