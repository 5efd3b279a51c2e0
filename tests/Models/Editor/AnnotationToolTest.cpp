/*
 * Checks the table of annotation tools and the value that holds the active editor tool. The first
 * tests compare each tool's stored title, short label, shortcut hint and icon name with a fixed
 * list, and show that a lookup accepts just the title. The last one covers ActiveEditorTool, which
 * carries either a geometry tool or an annotation tool and answers empty when asked for the other.
 * Labels follow the shared interface language, so the table test sets it before reading them.
 */
#include "Models/Editor/ActiveEditorTool.h"
#include "Models/Editor/AnnotationTool.h"

#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"

#include <gtest/gtest.h>

TEST(AnnotationToolTest, ColumnsInDeclarationOrder) {
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    struct Row {
        AnnotationTool tool;
        const char* raw;
        const char* shortLabel;
        const char* hint;
        const char* image;
    };
    // The rows must stand in the order in which the enum lists its tools, because the loop below
    // pairs them by position. A tool added or moved in the enum needs the same change here.
    const Row rows[] = {
        {AnnotationTool::select, "选择", "选择", "V", "cursorarrow"},
        {AnnotationTool::arrowLine, "箭头/直线", "箭头/线", "A/L", "arrow.up.right"},
        {AnnotationTool::rectangle, "形状", "形状", "R", "rectangle"},
        {AnnotationTool::text, "文字", "文字", "T", "t.square"},
        {AnnotationTool::counter, "序号", "序号", "C", "1.circle.fill"},
        {AnnotationTool::freehand, "手绘", "手绘", "D", "scribble"},
        {AnnotationTool::highlighter, "高亮", "高亮", "H", "highlighter"},
        {AnnotationTool::blurErase, "模糊/擦除", "模糊", "B", "checkerboard.rectangle"},
        {AnnotationTool::magnifier, "放大镜", "magnifier.shortTitle", "M", "plus.magnifyingglass"},
        {AnnotationTool::spotlight, "聚光灯", "聚光", "S", "sun.max.fill"},
        {AnnotationTool::ruler, "标尺", "标尺", "1-3", "ruler"},
        {AnnotationTool::backdrop, "背景", "背景", "K", "photo.artframe"},
    };
    constexpr auto tools = allCases<AnnotationTool>();
    EXPECT_EQ(tools.size(), std::size(rows));
    // The size check above does not stop the test, so the loop ends at the shorter list and cannot
    // read past either one.
    for (std::size_t i = 0; i < std::min(tools.size(), std::size(rows)); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(tools[i], row.tool) << i;
        EXPECT_EQ(rawValue(row.tool), QString::fromUtf8(row.raw));
        EXPECT_EQ(AnnotationTools::shortLabel(row.tool), QString::fromUtf8(row.shortLabel));
        EXPECT_EQ(AnnotationTools::shortcutHint(row.tool), QString::fromUtf8(row.hint));
        EXPECT_EQ(AnnotationTools::systemImage(row.tool), QString::fromUtf8(row.image));
    }
    // The short label is looked up at call time, so it changes with the language. This also leaves
    // English set for the tests that follow.
    L10n::setLanguage(InterfaceLanguage::english);
    EXPECT_EQ(AnnotationTools::shortLabel(AnnotationTool::magnifier), QStringLiteral("Magnify"));
}

TEST(AnnotationToolTest, OnlyTitlesNameTools) {
    // These are short labels. Where the short label differs from the title, it does not lead back
    // to the tool.
    EXPECT_EQ(fromRaw<AnnotationTool>(QStringLiteral("箭头/线")), std::nullopt);
    EXPECT_EQ(fromRaw<AnnotationTool>(QStringLiteral("模糊")), std::nullopt);
    EXPECT_EQ(fromRaw<AnnotationTool>(QStringLiteral("模糊/擦除")), AnnotationTool::blurErase);
}

TEST(AnnotationToolTest, ActiveToolPayloadsEqualityAndHash) {
    const auto ruler = ActiveEditorTool::annotation(AnnotationTool::ruler);
    // Asking for the other kind of tool gives no value, so a caller can use the two accessors to
    // tell the cases apart.
    EXPECT_EQ(ruler.geometryTool(), std::nullopt);
    EXPECT_EQ(ruler.annotationTool(), AnnotationTool::ruler);
    const auto crop = ActiveEditorTool::geometry(EditorTool::crop);
    EXPECT_EQ(crop.annotationTool(), std::nullopt);
    EXPECT_EQ(crop.geometryTool(), EditorTool::crop);
    EXPECT_NE(crop, ActiveEditorTool::geometry(EditorTool::flip));
    EXPECT_EQ(ActiveEditorTool::annotation(AnnotationTool::text), ActiveEditorTool::annotation(AnnotationTool::text));
    // Equal values must have equal hashes, or a QHash or QSet keyed by them would miss entries.
    EXPECT_EQ(qHash(ActiveEditorTool::annotation(AnnotationTool::text)),
              qHash(ActiveEditorTool::annotation(AnnotationTool::text)));
    // The geometry and annotation enums share underlying numbers; the case keeps them apart.
    EXPECT_NE(ActiveEditorTool::geometry(EditorTool::crop), ActiveEditorTool::annotation(AnnotationTool::select));
}
