/*
 * Checks the annotation item, which wraps one of several kinds of payload together with an id and
 * an optional link to a magnifier source. The tests cover the name shown for an item, the
 * questions about its kind, and equality. Names depend on the current interface language, which is
 * shared state set through L10n, so each test that reads a name sets the language first. Equality
 * is tested by copying an item and changing one part, so that a mismatch can have a single cause.
 */
#include "Models/Editor/AnnotationItem.h"

#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"

#include <gtest/gtest.h>

using namespace AnnotationKinds;

namespace {

// Runs a test in Simplified Chinese and puts English back afterwards, even when an expectation
// fails, so the language does not leak into later tests.
struct ChineseTexts : ::testing::Test {
    void SetUp() override { L10n::setLanguage(InterfaceLanguage::simplifiedChinese); }
    void TearDown() override { L10n::setLanguage(InterfaceLanguage::english); }
};

// Each call creates a fresh id, so two items made here differ even with the same payload. Tests of
// equality must copy an item instead.
AnnotationItem item(AnnotationKind kind) { return AnnotationItem{QUuid::createUuid(), std::move(kind), std::nullopt}; }

}  // namespace

using AnnotationItemNames = ChineseTexts;

TEST_F(AnnotationItemNames, DisplayTypeNameByKindAndPayload) {
    // The payload can decide the name, not just the kind: an ArrowLine without a head is a line,
    // and with one or two heads it is an arrow. BlurErase has a name for each mode, and Counter
    // puts its number into the text.
    const std::pair<AnnotationKind, const char*> cases[] = {
        {ArrowLine{.arrowHead = ArrowHeadStyle::none}, "直线"},
        {ArrowLine{.arrowHead = ArrowHeadStyle::single}, "箭头"},
        {ArrowLine{.arrowHead = ArrowHeadStyle::doubleHeaded}, "箭头"},
        {Shape{.shapeKind = ShapeKind::ellipse}, "椭圆"},
        {Shape{.shapeKind = ShapeKind::roundedRectangle}, "矩形"},
        {Text{}, "文字"},
        {Counter{.number = 12}, "序号 #12"},
        {Freehand{}, "手绘"},
        {Highlighter{}, "高亮"},
        {BlurErase{.mode = BlurEraseMode::pixelate}, "马赛克"},
        {BlurErase{.mode = BlurEraseMode::blur}, "高斯模糊"},
        {BlurErase{.mode = BlurEraseMode::erase}, "智能擦除"},
        {BlurErase{.mode = BlurEraseMode::opaque}, "深灰遮挡"},
        {Magnifier{}, "放大镜"},
        {Spotlight{}, "聚光灯"},
        {Ruler{}, "标尺"},
    };
    for (const auto& [kind, name] : cases) {
        EXPECT_EQ(item(kind).displayTypeName(), QString::fromUtf8(name)) << name;
    }
}

TEST(AnnotationItemTest, CounterNameUsesTranslatedPattern) {
    L10n::setLanguage(InterfaceLanguage::english);
    EXPECT_EQ(item(Counter{.number = 12}).displayTypeName(), QStringLiteral("Counter #12"));
}

TEST(AnnotationItemTest, KindTests) {
    EXPECT_TRUE(item(Ruler{}).isRuler());
    EXPECT_TRUE(item(Spotlight{}).isSpotlight());
    EXPECT_FALSE(item(Spotlight{}).isRuler());
    // Each blur mode counts as a pixel effect, so a mode added later is checked here without a
    // change.
    for (const BlurEraseMode mode : allCases<BlurEraseMode>())
        EXPECT_TRUE(item(BlurErase{.mode = mode}).isPixelEffect());
    // The remaining kinds are listed by hand, so a new kind has to be added here. On failure the
    // variant index tells which one it was.
    for (const AnnotationKind& kind :
         {AnnotationKind{ArrowLine{}}, AnnotationKind{Shape{}}, AnnotationKind{Text{}}, AnnotationKind{Counter{}},
          AnnotationKind{Freehand{}}, AnnotationKind{Highlighter{}}, AnnotationKind{Magnifier{}},
          AnnotationKind{Spotlight{}}, AnnotationKind{Ruler{}}}) {
        EXPECT_FALSE(item(kind).isPixelEffect()) << kind.index();
    }
}

TEST(AnnotationItemTest, EqualityIsExactAndCoversIdentityAndLink) {
    const AnnotationItem magnifier = item(Magnifier{.center = {10, 10}, .radius = 40});
    EXPECT_FALSE(magnifier.magnifierSourceID);

    AnnotationItem sameKindOtherId = magnifier;
    sameKindOtherId.id = QUuid::createUuid();
    EXPECT_NE(magnifier, sameKindOtherId);

    AnnotationItem linked = magnifier;
    linked.magnifierSourceID = QUuid::createUuid();
    EXPECT_NE(magnifier, linked);
    EXPECT_EQ(magnifier, AnnotationItem(magnifier));

    // QPointF's own == would call these equal.
    AnnotationItem nudged = magnifier;
    // Doubles near 10 are about 2e-15 apart, so adding 1e-13 gives a truly different value, though
    // far below what Qt's tolerant comparison notices.
    std::get<Magnifier>(nudged.kind).center = {10 + 1e-13, 10};
    EXPECT_NE(magnifier, nudged);

    const Text wrapped{.text = QStringLiteral("a"), .maxWidth = 120};
    Text unwrapped = wrapped;
    // The text is the same, but having no maximum width differs from having one of 120.
    unwrapped.maxWidth.reset();
    EXPECT_NE(AnnotationKind{wrapped}, AnnotationKind{unwrapped});

    // Same fields, different kinds.
    const std::vector<QPointF> one{{1, 2}};
    const std::vector<QPointF> two{{1, 2}, {3, 4}};
    // Both payloads hold the same points, so the kind alone must make them unequal.
    EXPECT_NE(AnnotationKind{Freehand{.points = one}}, AnnotationKind{Highlighter{.points = one}});
    EXPECT_NE(AnnotationKind{Freehand{.points = one}}, AnnotationKind{Freehand{.points = two}});
    EXPECT_EQ(AnnotationKind{Freehand{.points = two}}, AnnotationKind{Freehand{.points = two}});
}
