#pragma once

#include "Engine/Capture/ScrollTestFrames.h"

#include <QPainter>
#include <QWidget>

// A reader's window for scrolling captures: a long page between a fixed header and footer, scrolled
// by the test. It bypasses the window manager, so it stands exactly where the test puts it.
class ScrollPageWindow final : public QWidget {
public:
    explicit ScrollPageWindow(const ScrollTestFrames::Page& page) : page_(page) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setFixedSize(page.body.width(), page.viewHeight());
    }
    void scrollTo(int top) {
        top_ = top;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, page_.frameAt(top_));
    }

private:
    const ScrollTestFrames::Page& page_;
    int top_ = 0;
};
