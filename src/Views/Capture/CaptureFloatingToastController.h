#pragma once

#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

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

private:
    CaptureFloatingToastController();
    void ensurePanel();
    void fade();

    QPointer<QWidget> panel_;
    QTimer dismissTimer_;  // 2.1 s on screen
    QTimer fadeTimer_;     // then 0.2 s of fading
    QPropertyAnimation fadeAnimation_;
};
