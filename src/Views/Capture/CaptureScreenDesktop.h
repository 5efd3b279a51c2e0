#pragma once

#include "Platform/OwnWindowsHider.h"
#include "Platform/X11ScreenSource.h"
#include "State/CaptureDesktop.h"
#include "Views/Capture/CaptureOverlayScreenHost.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class Clipboard;

// The capture workflow's desktop in the running program: the X server's screen, the process's hot
// keys and text recogniser, the overlay windows and our own top-level windows.
class CaptureScreenDesktop final : public CaptureDesktop {
public:
    explicit CaptureScreenDesktop(Clipboard& clipboard);
    ~CaptureScreenDesktop() override;

    CaptureOverlayHost& overlayHost() override { return m_overlayHost; }
    ScreenSource& screenSource() override;
    WindowHider& ownWindows() override { return m_ownWindows; }
    DisplayLayout displayLayout() override;
    GlobalHotkeyManager& hotkeys() override;
    TextRecognizer& textRecognizer() override;
    bool hideTitledWindows() override;
    void restoreTitledWindows() override;
    void forgetTitledWindows() override;
    void presentPermissionDeniedAlert() override;

private:
    std::unique_ptr<X11ScreenSource> m_source;
    std::optional<X11ScreenSource::Lease> m_unreadable;  // a source that reads nothing, without an X server
    OwnWindowsHider m_ownWindows;
    CaptureOverlayScreenHost m_overlayHost;
    QList<QPointer<QWidget>> m_hiddenWindows;
};
