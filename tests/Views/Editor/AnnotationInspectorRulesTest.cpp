/*
 * Checks the inspector's pure rules as tables, with no widget or editor: the status text and
 * enabled commands for detected text, and how a blur mode maps to the bulk mode, the verb and the
 * strength slider.
 */
#include "Views/Editor/AnnotationInspectorRules.h"

#include "Models/L10n.h"

#include <gtest/gtest.h>

namespace Rules = AnnotationInspectorRules;

namespace {

TEST(AnnotationInspectorRulesTest, TextSectionStatusAndCommands) {
    // The cases below refer to these two layouts without copying them, so both must be filled
    // before the table is built.
    DetectedTextLayout spansOnly;
    spansOnly.spans.resize(17);
    DetectedTextLayout found = spansOnly;
    found.lines.resize(3);
    const struct {
        bool document, detecting;
        const DetectedTextLayout& layout;
        QString status;
        bool enabled;
    } cases[] = {
        {false, false, DetectedTextLayout::empty(), L10n::text(QStringLiteral("未检测到文字")), false},
        {true, true, DetectedTextLayout::empty(), L10n::text(QStringLiteral("识别中…")), true},  // applies when done
        {true, false, DetectedTextLayout::empty(), L10n::text(QStringLiteral("未检测到文字")), false},
        {true, false, spansOnly,
         L10n::text(QStringLiteral("%1$@ 行 · %2$@ 词"), QStringLiteral("0"), QStringLiteral("17")), true},
        {true, false, found, L10n::text(QStringLiteral("%1$@ 行 · %2$@ 词"), QStringLiteral("3"), QStringLiteral("17")),
         true},
    };
    // The commands need a document and either a running detection or found words. Words without
    // lines are enough: 17 spans and no line read as 0 lines and 17 words, and stay enabled.
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::textDetectionStatus(c.detecting, c.layout), c.status);
        EXPECT_EQ(Rules::redactCommandsEnabled(c.document, c.detecting, c.layout), c.enabled) << c.status.toStdString();
    }
}

TEST(AnnotationInspectorRulesTest, BlurAllNeverErasesAndOnlyEraseSaysErase) {
    const struct {
        BlurEraseMode mode, blurAll;
        const char* verb;
        bool strength;
    } cases[] = {
        {BlurEraseMode::pixelate, BlurEraseMode::pixelate, "模糊", true},
        {BlurEraseMode::blur, BlurEraseMode::blur, "模糊", true},
        {BlurEraseMode::erase, BlurEraseMode::blur, "擦除", false},
        {BlurEraseMode::opaque, BlurEraseMode::opaque, "模糊", false},
    };
    // Erase is the one mode replaced for the bulk blur, by plain blur. Strength is offered for
    // pixelate and blur alone.
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::blurAllMode(c.mode), c.blurAll);
        EXPECT_EQ(Rules::redactionVerb(c.mode), L10n::text(QString::fromUtf8(c.verb)));
        EXPECT_EQ(Rules::showsStrength(c.mode), c.strength);
    }
}

}  // namespace
