#pragma once

#include "Models/EnumTraits.h"

// How a single window is captured: cut tight, or with a drawn shadow on a transparent margin.
enum class WindowCaptureShadowStyle { tightNoShadow, withTransparentShadow };

template <>
struct EnumTraits<WindowCaptureShadowStyle> {
    static constexpr std::array cases{
        std::pair{WindowCaptureShadowStyle::tightNoShadow, "紧贴无阴影"},
        std::pair{WindowCaptureShadowStyle::withTransparentShadow, "保留阴影（透明边缘）"},
    };
};

namespace WindowCaptureShadowStyles {

constexpr bool includesShadow(WindowCaptureShadowStyle style) {
    return style == WindowCaptureShadowStyle::withTransparentShadow;
}

}  // namespace WindowCaptureShadowStyles
