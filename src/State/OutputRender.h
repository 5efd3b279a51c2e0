#pragma once

#include "Models/RenderProgress.h"

#include <QImage>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

// A mode's output as it is now, to be drawn later on a worker: `draw` holds copies of everything it
// reads, so the mode may change meanwhile. It fails with the message to show (empty: say nothing).
struct OutputRender {
    using Result = std::expected<QImage, QString>;
    QString name;
    std::function<Result(const RenderProgress& progress)> draw;
};

// What the export sheet calls on its worker for the picture: none when there is nothing or the
// drawing failed.
inline std::function<std::optional<QImage>()> renderImageOf(std::optional<OutputRender> render) {
    if (!render) return [] { return std::optional<QImage>(); };
    return [draw = std::move(render->draw)]() -> std::optional<QImage> {
        OutputRender::Result image = draw({});
        if (!image || image->isNull()) return std::nullopt;
        return std::move(*image);
    };
}
