#pragma once

#include "Platform/Desktop/TimerSource.h"

#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>

#include <memory>

class QWidget;

// The program's passing message: a dark pill with a symbol and one line of text near the bottom of
// the screen under the pointer, gone by itself after about two seconds. It never takes the focus
// and lets every click through.
class CaptureFloatingToastController final : public QObject {
    Q_OBJECT
public:
    static CaptureFloatingToastController& shared();

    // Replaces any toast on screen and schedules its hide. `message` is already localised.
    void show(const QString& message, const QString& symbol);

    // The toast window once made (for checks and screenshots).
    QWidget* panel() const { return panel_; }
    // The timers that end toasts (tests drive their own); replaces the running ones.
    void setTimerSource(TimerSource& timers);

private:
    CaptureFloatingToastController();
    void ensurePanel();
    void fade();

    QPointer<QWidget> panel_;
    std::unique_ptr<Timer> dismissTimer_;  // 2.1 s on screen
    std::unique_ptr<Timer> fadeTimer_;     // then 0.2 s of fading
    QPropertyAnimation fadeAnimation_;
};
