#pragma once

#include "Models/Capture/ScrollPanelAction.h"

#include <QWidget>

#include <functional>

class PinHoverIconButton;
class ScrollPreview;

// The scrolling capture panel's content: the long image's preview with a frame around the part on
// screen, its height and status, and a bar of four buttons (pause or resume, edit, copy, close)
// shown while the pointer is over the panel or the capture is paused.
class ScrollCapturePanel final : public QWidget {
public:
    ScrollCapturePanel(const ScrollPreview& model, std::function<void(ScrollPanelAction)> perform, QWidget* parent);

    // The info box's second line, if any.
    static std::optional<QString> infoLine(const ScrollPreview& model);
    bool barShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildButtons();
    void placeBar();
    QRectF previewArea() const;

    const ScrollPreview& model_;
    const std::function<void(ScrollPanelAction)> perform_;
    QWidget* bar_;
    QList<PinHoverIconButton*> buttons_;
    // What the buttons were built for: a change replaces them.
    std::optional<std::tuple<bool, bool, bool>> builtFor_;
    bool hovering_ = false;
};
