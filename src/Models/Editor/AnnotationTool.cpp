/*
 * Maps each annotation tool to its display strings, mostly through one constant table indexed by
 * the enumerator's value. Titles come from the raw value in EnumTraits and short labels from the
 * table; both are keys that pass through L10n on each call, while hints and image names are
 * returned as they stand.
 */
#include "Models/Editor/AnnotationTool.h"

#include "Models/L10n.h"

namespace AnnotationTools {
namespace {

struct Row {
    const char* shortLabelKey;
    const char* shortcutHint;
    const char* systemImage;
};

// In declaration order of the enumeration.
constexpr Row rows[] = {
    {"选择", "V", "cursorarrow"},
    {"箭头/线", "A/L", "arrow.up.right"},
    {"形状", "R", "rectangle"},
    {"文字", "T", "t.square"},
    {"序号", "C", "1.circle.fill"},
    {"手绘", "D", "scribble"},
    {"高亮", "H", "highlighter"},
    {"模糊", "B", "checkerboard.rectangle"},
    {"magnifier.shortTitle", "M", "plus.magnifyingglass"},
    {"聚光", "S", "sun.max.fill"},
    {"标尺", "1-3", "ruler"},
    {"背景", "K", "photo.artframe"},
};
// Catches a missing or extra row but not a swapped one: rows in the wrong order still compile and
// give tools each other's labels.
static_assert(std::size(rows) == EnumTraits<AnnotationTool>::cases.size());

// The index is unchecked, so the tool must be a declared enumerator; text, for example, is 3 and
// gives the "T" row.
const Row& row(AnnotationTool tool) { return rows[static_cast<std::size_t>(tool)]; }

}  // namespace

QString title(AnnotationTool tool) { return L10n::text(rawValue(tool)); }

QString shortLabel(AnnotationTool tool) { return L10n::text(QString::fromUtf8(row(tool).shortLabelKey)); }

QString shortcutHint(AnnotationTool tool) { return QString::fromLatin1(row(tool).shortcutHint); }

QString systemImage(AnnotationTool tool) { return QString::fromLatin1(row(tool).systemImage); }

}  // namespace AnnotationTools
