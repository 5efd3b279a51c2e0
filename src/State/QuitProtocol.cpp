#include "State/QuitProtocol.h"

#include <QEventLoop>
#include <QPointer>

#include <utility>

void QuitProtocol::quitAppCompletely() {
    isExplicitQuitRequested = true;
    terminate();
}

void QuitProtocol::terminate() {
    const QPointer<QuitProtocol> self(this);
    decideTermination([self](bool quit) {
        if (self && quit) self->quitApplication();
    });
}

bool QuitProtocol::answerSessionEnd() {
    isExplicitQuitRequested = true;
    std::optional<bool> outcome;
    QEventLoop loop;
    decideTermination([&outcome, &loop](bool quit) {
        outcome = quit;
        loop.quit();
    });
    // The session manager wants its answer from this call: wait here, events still run.
    if (!outcome) loop.exec();
    // The end of the session may still be called off by another program; the instance goes on
    // taking requests until it really ends.
    setQuitting(false);
    return *outcome;
}

TerminationReply QuitProtocol::scrollTerminationReply(LaterAnswer answerLater) {
    return scrollTerminationHook ? scrollTerminationHook(std::move(answerLater)) : TerminationReply::now;
}

void QuitProtocol::decideTermination(std::function<void(bool)> decided) {
    terminationWaiters_.append(std::move(decided));
    if (terminationAsked_ || terminationDecision_) return;
    terminationAsked_ = true;
    setQuitting(true);
    const QPointer<QuitProtocol> self(this);
    const TerminationReply reply = scrollTerminationReply([self](bool quit) {
        if (self && self->terminationAsked_) self->settleTermination(quit);
    });
    if (reply != TerminationReply::later) settleTermination(reply == TerminationReply::now);
}

void QuitProtocol::settleTermination(bool quit) {
    terminationAsked_ = false;
    if (!quit) {
        isExplicitQuitRequested = false;
        setQuitting(false);
    }
    terminationDecision_ = quit;
    // A capture being written is finished first, whatever the answer.
    if (pendingSaves_ > 0) return;
    terminationDecision_.reset();
    for (const auto& waiter : std::exchange(terminationWaiters_, {})) waiter(quit);
}

void QuitProtocol::setQuitting(bool quitting) {
    if (quitting_ == quitting) return;
    quitting_ = quitting;
    emit quittingChanged(quitting);
}

void QuitProtocol::saveFinished() {
    --pendingSaves_;
    if (pendingSaves_ == 0 && terminationDecision_) settleTermination(*terminationDecision_);
}
