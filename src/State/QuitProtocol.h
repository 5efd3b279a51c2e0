#pragma once

#include "State/TerminationReply.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

// The one way out of the application: asks an unfinished scrolling capture, waits for its answer
// and for every save under way, then quits. Main thread only.
class QuitProtocol : public QObject {
    Q_OBJECT

public:
    // Qt has no "answer later" reply, so the protocol waits for it.
    using LaterAnswer = std::function<void(bool quit)>;

    // Quits whatever the tray setting says.
    void quitAppCompletely();
    bool isExplicitQuitRequested = false;

    // Asks the scrolling capture, waits for its answer and for every save under way, then quits
    // through `quitApplication`. A request while one is waiting joins it.
    void terminate();
    // The same question for the end of the desktop session, answered before returning (events
    // keep running meanwhile); false when the user chose to keep running.
    bool answerSessionEnd();
    // The scrolling capture's answer to a termination; without a session, now.
    TerminationReply scrollTerminationReply(LaterAnswer answerLater);
    // Answers for an unfinished scrolling capture; `answerLater` is called once after `later`.
    std::function<TerminationReply(LaterAnswer answerLater)> scrollTerminationHook;
    std::function<void()> quitApplication = [] { QCoreApplication::quit(); };

    // A capture being written holds a decided quit until it is on disk.
    void saveStarted() { ++pendingSaves_; }
    void saveFinished();

    // From the moment a termination is asked until it is refused, or for good once decided.
    bool isQuitting() const { return quitting_; }

signals:
    void quittingChanged(bool quitting);

private:
    void setQuitting(bool quitting);
    // Asks once and calls every waiter with the outcome, after the saves under way are written.
    void decideTermination(std::function<void(bool quit)> decided);
    void settleTermination(bool quit);

    int pendingSaves_ = 0;
    bool quitting_ = false;
    bool terminationAsked_ = false;            // the scrolling capture's answer is awaited
    std::optional<bool> terminationDecision_;  // decided, waiting for the saves
    QList<std::function<void(bool)>> terminationWaiters_;
};
