/*
 * Builds the built-in backdrop gradients from a literal table on first request and hands out the
 * same list afterwards. Callers get a reference to that shared list.
 */
#include "Models/Editor/BackdropGradientPreset.h"

#include "Models/L10n.h"

const std::vector<BackdropGradientPreset>& BackdropGradientPreset::all() {
    // A function-local static is initialised once, even with concurrent first calls. Names are
    // looked up only then, so each keeps the text L10n returned at that moment.
    static const std::vector<BackdropGradientPreset> presets = [] {
        struct Row {
            const char* id;
            const char* name;
            RGBAColor start;
            RGBAColor end;
            double angle;
        };
        // The first row doubles as the default: BackdropConfig takes its colours from the front
        // and names "ocean" itself, so moving that row means changing the default there too.
        const Row rows[] = {
            {"ocean", "海湾蓝", {0.16, 0.48, 0.96, 1}, {0.44, 0.24, 0.92, 1}, 135},
            {"sunset", "晚霞橘", {0.99, 0.46, 0.36, 1}, {0.85, 0.22, 0.56, 1}, 135},
            {"mint", "青柠绿", {0.12, 0.78, 0.66, 1}, {0.16, 0.52, 0.88, 1}, 135},
            {"aurora", "极光紫", {0.46, 0.28, 0.94, 1}, {0.14, 0.72, 0.86, 1}, 120},
            {"peach", "蜜桃粉", {1.0, 0.72, 0.6, 1}, {0.94, 0.4, 0.64, 1}, 135},
            {"amber", "琥珀金", {0.98, 0.76, 0.26, 1}, {0.95, 0.38, 0.26, 1}, 135},
            {"slate", "深空灰", {0.18, 0.22, 0.3, 1}, {0.08, 0.1, 0.15, 1}, 145},
            {"silver", "柔光银", {0.92, 0.94, 0.97, 1}, {0.76, 0.81, 0.88, 1}, 135},
            {"forest", "松林青", {0.09, 0.42, 0.38, 1}, {0.24, 0.68, 0.52, 1}, 135},
            {"berry", "莓果夜", {0.58, 0.14, 0.48, 1}, {0.16, 0.18, 0.45, 1}, 135},
        };
        std::vector<BackdropGradientPreset> list;
        for (const Row& row : rows) {
            // Ids are plain ASCII and stay fixed for comparison; names hold Chinese keys and
            // therefore need the UTF-8 conversion.
            list.push_back(
                {QString::fromLatin1(row.id), L10n::text(QString::fromUtf8(row.name)), row.start, row.end, row.angle});
        }
        return list;
    }();
    return presets;
}
