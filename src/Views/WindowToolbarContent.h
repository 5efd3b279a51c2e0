#pragma once

#include "Models/AppMode.h"
#include "Views/Common/StudioTitlebarDragOutButton.h"
#include "Views/Common/StudioZoomControlGroup.h"
#include "Views/WindowToolbarActions.h"
#include "Views/WindowToolbarReadout.h"

#include <QSize>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class ProgressRing;
class StudioLabel;
class TitlebarModeTabButton;
class TitlebarPinButton;

// The band at the top of the main window: brand, pin and drag-out at the leading edge, the four
// mode tabs centred, the output size and the zoom group at the trailing edge.
class WindowToolbarContent : public QWidget {
    Q_OBJECT
public:
    explicit WindowToolbarContent(QWidget* parent = nullptr);

    void setActions(WindowToolbarActions actions);
    void setReadout(const WindowToolbarReadout& readout);
    const WindowToolbarReadout& readout() const { return readout_; }

    // "1920 × 1080": no unit, not translated.
    static QString dimensionsText(QSize size);

    TitlebarPinButton* pinButton() const { return pin_; }
    StudioTitlebarDragOutButton* dragOutButton() const { return dragOut_; }
    ProgressRing* outputProgressRing() const { return outputProgress_; }
    TitlebarModeTabButton* tab(AppMode mode) const;
    StudioLabel* dimensionsLabel() const { return dimensions_; }
    StudioZoomControlGroup* zoomGroup() const { return zoom_; }

    static constexpr int bandHeight = 52;
    QSize sizeHint() const override { return {960, bandHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutGroups();

    WindowToolbarActions actions_;
    WindowToolbarReadout readout_;
    QWidget* leading_;
    TitlebarPinButton* pin_;
    StudioTitlebarDragOutButton* dragOut_;
    ProgressRing* outputProgress_;
    QWidget* tabs_;
    std::array<TitlebarModeTabButton*, 4> tabButtons_{};
    QWidget* trailing_;
    StudioLabel* dimensions_;
    StudioZoomControlGroup* zoom_;
};
