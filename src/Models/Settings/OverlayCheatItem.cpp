/*
 * Builds the capture overlay's key reference from a fixed table of master texts, whose row order
 * is the display order. Descriptions are translated on each call; keys are either translated or
 * only rewritten with key names.
 */
#include "Models/Settings/OverlayCheatItem.h"

#include "Models/L10n.h"
#include "Models/ShortcutText.h"

namespace OverlayCheatItems {

QList<OverlayCheatItem> all() {
    struct Row {
        const char* key;
        bool lookedUp;
        const char* desc;
    };
    static constexpr Row rows[] = {
        {"按住 Z + 滚轮", true, "局部放大画面 (2×–6×)"},
        {"按住 ⌘ 拖动", true, "0.25× 慢速精准对齐"},
        {"WASD / ⌃WASD", false, "调右下角 / 左上角大小"},
        {"HJKL / ↑↓←→", false, "平移选区 (⇧ 10pt / ⌥ 1px)"},
        {"Space", false, "区域↔窗口 / 拖动中平移"},
        {"拖动 + ⇧ / ⌥", true, "正方形 / 以起点为中心"},
        {"E / Enter / 双击", true, "进入编辑标注"},
        {"⌘C", false, "仅复制到剪贴板"},
        {"⌘P", false, "置顶贴图浮窗"},
        {"⌘T", false, "离线 Vision OCR 识字"},
        {"⌘S", false, "按模板快速保存"},
        {"Esc / 右键", true, "关闭 / 取消截屏"},
    };
    QList<OverlayCheatItem> list;
    for (const Row& row : rows) {
        const QString key = QString::fromUtf8(row.key);
        // A key that is not looked up still loses its symbols: "WASD / ⌃WASD" becomes "WASD /
        // Super+WASD".
        list.append(
            {row.lookedUp ? L10n::text(key) : ShortcutText::forDisplay(key), L10n::text(QString::fromUtf8(row.desc))});
    }
    return list;
}

}  // namespace OverlayCheatItems
