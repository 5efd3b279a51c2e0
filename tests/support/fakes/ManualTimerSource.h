/*
 * Runs timers and single shots against a clock held in memory. Starting either stores a due time
 * and a number from one shared counter; advance then repeatedly picks the earliest entry due
 * within the step, sets the clock to it and runs its callback on the calling thread. Timers belong
 * to the caller and are listed here by address, while single shots are owned by the source.
 */
#pragma once

#include "Platform/Desktop/TimerSource.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

// Time that moves only when the test says so: `advance` fires every timer that falls due on the
// way, in order of their due times (then of their starts), with the clock set to each due time.
class ManualTimerSource final : public TimerSource {
public:
    using ms = std::chrono::milliseconds;

    ~ManualTimerSource() override {
        // Timers may outlive the source: with the link cleared, their destructors leave the
        // vanished list alone and start does nothing.
        for (ManualTimer* timer : timers_) timer->source_ = nullptr;
    }

    std::unique_ptr<Timer> makeTimer(bool repeating, std::function<void()> onTimeout) override {
        return std::make_unique<ManualTimer>(*this, repeating, std::move(onTimeout));
    }
    void singleShot(ms delay, QObject* context, std::function<void()> fire) override {
        // Whether a context was given is noted separately, because a QPointer turns null when its
        // object dies and would then look like no context at all.
        shots_.push_back(
            Shot{now_ + delay, nextSequence_++, QPointer<QObject>(context), context != nullptr, std::move(fire)});
    }

    ms now() const { return now_; }

    void advance(ms step) {
        const ms target = now_ + step;
        // Work started by a callback joins the same step if it falls due in time: during
        // advance(100), a timer firing at 30 that starts a 50 ms shot sees it fire at 80.
        while (fireNextDueBy(target)) {}
        now_ = target;
    }

    // Timers and single shots still waiting.
    int pendingCount() const {
        const auto active =
            std::count_if(timers_.begin(), timers_.end(), [](const ManualTimer* t) { return t->isActive(); });
        return int(active) + int(shots_.size());
    }

private:
    class ManualTimer final : public Timer {
    public:
        ManualTimer(ManualTimerSource& source, bool repeating, std::function<void()> onTimeout)
            : source_(&source), repeating_(repeating), onTimeout_(std::move(onTimeout)) {
            source.timers_.push_back(this);
        }
        ~ManualTimer() override {
            if (source_) std::erase(source_->timers_, this);
        }
        void start(ms interval) override {
            if (!source_) return;
            interval_ = interval;
            // Starting a running timer replaces its due time and takes a new number, so it moves
            // behind others due at the same moment.
            due_ = source_->now_ + interval;
            sequence_ = source_->nextSequence_++;
        }
        void stop() override { due_.reset(); }
        bool isActive() const override { return due_.has_value(); }

        ManualTimerSource* source_;
        bool repeating_;
        std::function<void()> onTimeout_;
        ms interval_{0};
        std::optional<ms> due_;
        std::uint64_t sequence_ = 0;
    };
    struct Shot {
        ms due;
        std::uint64_t sequence;
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> fire;
    };

    // Fires at most one entry and returns false once nothing is due by `target`. Searching afresh
    // each time lets callbacks add, stop or destroy timers between firings.
    bool fireNextDueBy(ms target) {
        ManualTimer* timer = nullptr;
        for (ManualTimer* candidate : timers_) {
            if (!candidate->due_ || *candidate->due_ > target) continue;
            if (!timer ||
                std::pair(*candidate->due_, candidate->sequence_) < std::pair(*timer->due_, timer->sequence_)) {
                timer = candidate;
            }
        }
        auto shot = shots_.end();
        for (auto it = shots_.begin(); it != shots_.end(); ++it) {
            if (it->due > target) continue;
            if (shot == shots_.end() || std::pair(it->due, it->sequence) < std::pair(shot->due, shot->sequence))
                shot = it;
        }
        // Numbers come from the same counter, so a shot and a timer due together still run in the
        // order they were started.
        const bool shotFirst = shot != shots_.end() && (!timer || std::pair(shot->due, shot->sequence) <
                                                                      std::pair(*timer->due_, timer->sequence_));
        if (shotFirst) {
            now_ = shot->due;
            // Taken out of the list before it runs, so the callback can add shots and no longer
            // finds itself in pendingCount.
            const Shot taken = std::move(*shot);
            shots_.erase(shot);
            // A shot whose context has died is dropped silently, yet the clock has moved to its
            // due time and the search goes on.
            if (!taken.hadContext || taken.context) taken.fire();
            return true;
        }
        if (!timer) return false;
        now_ = *timer->due_;
        // Rearmed before the callback, so the callback can stop or restart the timer. With 100 ms,
        // advance(250) fires at 100 and 200 and leaves 300 pending. A zero interval fires once
        // only, since rearming at the same time would keep advance from ending.
        if (timer->repeating_ && timer->interval_ > ms(0)) {
            timer->due_ = now_ + timer->interval_;
            timer->sequence_ = nextSequence_++;
        } else {
            timer->due_.reset();
        }
        const auto onTimeout = timer->onTimeout_;  // the callback may destroy the timer
        onTimeout();
        return true;
    }

    ms now_{0};
    std::uint64_t nextSequence_ = 0;
    std::vector<ManualTimer*> timers_;
    std::list<Shot> shots_;
};
