#pragma once

#include "Views/Capture/FloatingTapButton.h"

// One pill of the capture action bar: a symbol with an optional title; blue when prominent.
class CaptureActionPillButton final : public FloatingTapButton {
public:
    struct Content {
        QString title;  // empty for an icon-only pill
        QString symbol;
        QString tooltipTitle;
        QString shortcutHint;
        bool prominent = false;
    };

    CaptureActionPillButton(Content content, std::function<void()> onTap, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Content content_;
};
