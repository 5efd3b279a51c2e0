/*
 * Serves screen pixels made up from a list of monitors, each filled with one colour. Every grab is
 * recorded and announced through `onGrab` before its outcome is decided, so failed grabs are seen
 * as well and the hook can still change the monitors.
 */
#pragma once

#include "Platform/X11/ScreenSource.h"

#include <QColor>

#include <functional>

// A screen of solid-coloured monitors and a scripted window list.
class FakeScreenSource final : public ScreenSource {
public:
    struct FakeMonitor {
        Monitor monitor;
        QColor colour;
        bool fails = false;
    };

    bool readable = true;
    std::optional<QString> unsupportedPixels;  // the pixel format named when set
    QList<FakeMonitor> fakeMonitors;
    QList<Window> fakeWindows;
    std::optional<QImage> compositedPixels;
    QList<QRect> grabbed;
    std::function<void()> onGrab;  // called at every grab
    int memoryReleases = 0;

    Access access() override {
        // Refusal wins over an unsupported pixel format when both are set.
        if (!readable) return Access::refused;
        return unsupportedPixels ? Access::unsupportedPixels : Access::readable;
    }
    QString pixelFormat() override { return unsupportedPixels.value_or(QString()); }
    QList<Monitor> monitors() override {
        QList<Monitor> result;
        for (const FakeMonitor& m : fakeMonitors) result.append(m.monitor);
        return result;
    }
    std::optional<QImage> grab(const QRect& pixelRect, bool) override {
        grabbed.append(pixelRect);
        if (onGrab) onGrab();
        for (const FakeMonitor& m : fakeMonitors) {
            // Touching a failing monitor is enough to fail the whole grab, even if most of the
            // area lies on a working one.
            if (m.monitor.pixelRect.intersects(pixelRect) && m.fails) return std::nullopt;
        }
        QImage image(pixelRect.size(), QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::white);
        for (const FakeMonitor& m : fakeMonitors) {
            // The colour applies only when one monitor holds the whole area; a grab reaching past
            // its edge stays white. Where monitors overlap, the last in the list wins.
            if (m.monitor.pixelRect.contains(pixelRect)) image.fill(m.colour);
        }
        return image;
    }
    QList<Window> windows() override { return fakeWindows; }
    std::optional<QImage> windowPixels(std::uint32_t, bool) override { return compositedPixels; }
    void releaseMemory() override { ++memoryReleases; }
};
