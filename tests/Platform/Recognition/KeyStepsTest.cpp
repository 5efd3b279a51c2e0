#include "Platform/Recognition/Steps/ReadSeparateKeys.h"
#include "Platform/Recognition/Steps/ReadShortcutLetters.h"
#include "Platform/Recognition/Steps/ReadTouchingKeys.h"
#include "StepFixture.h"

using StepFixture::expectRows;
using StepFixture::Style;

namespace {

const Style menu{.pixelSize = 12};
const Style large{.pixelSize = 16};
const Style kai{.pixelSize = 16, .chinese = QStringLiteral("AR PL UKai CN")};
// Drawn from AR PL UMing's bitmaps, Latin letters too (as ImageMagick draws a line holding Chinese).
const Style uming{.pixelSize = 16,
                  .latin = QStringLiteral("AR PL UMing CN"),
                  .chinese = QStringLiteral("AR PL UMing CN"),
                  .smooth = false};

}  // namespace

TEST(KeyStepsTest, ReadSeparateKeysFromTheirInk) {
    expectRows(CorrectionSteps::readSeparateKeys,
               {
                   {"⌘ read as a digit", "新建窗口 ⌘N", "新建窗口8N", "新建窗口⌘N", menu},
                   {"⌘ read as a character", "新建窗口 ⌘N", "新建窗口器N", "新建窗口⌘N", menu},
                   {"⇧⌘ read as letters", "全选 ⇧⌘A", "全选TBA", "全选⇧⌘A", large},
                   {"⌘ dropped", "复制 ⌘C", "复制_C", "复制⌘C", large},
                   {"⌥ split in two", "Options ⌥⌘O", "Options[Tr]⌘O", "Options⌥⌘O", large},
                   {"a key read right", "复制 ⌘C", "复制⌘C", "复制⌘C", large},
                   {"亻 of 你 standing apart (Kai)", "你好，世界！", "你好，世界！", "你好，世界！", kai},
                   {"letters", "Hello World", "HelloWorld", "HelloWorld", large},
                   {"a lone capital A", "全选 A", "全选A", "全选A", large},
               });
}

TEST(KeyStepsTest, ReadTouchingKeysWhereABoxHoldsOne) {
    expectRows(CorrectionSteps::readTouchingKeys,
               {
                   {"⌘ read as a digit", "新建窗口 ⌘N", "新建窗口8N", "新建窗口⌘N", menu},
                   {"⇧ read as a character", "另存为 ⇧⌘S", "另存为介⌘S", "另存为⇧⌘S", menu},
                   {"a key read right", "复制 ⌘C", "复制⌘C", "复制⌘C", large},
                   {"a character of the line's height", "你好吗", "你好吗", "你好吗", menu},
                   {"dots", "正在上传…", "正在上传…", "正在上传…", large},
                   {"letters", "Hello World", "HelloWorld", "HelloWorld", large},
               });
}

TEST(KeyStepsTest, ReadShortcutLettersAsTheirKeyCapsShowThem) {
    expectRows(CorrectionSteps::readShortcutLetters,
               {
                   {"a small letter", "复制 ⌘C", "复制⌘c", "复制⌘C", large},
                   {"a bitmap A read as 上", "全选 ⇧⌘A", "全选⇧⌘上", "全选⇧⌘A", uming},
                   {"a bitmap S read as 3", "另存为 ⇧⌘S", "另存为⇧⌘3", "另存为⇧⌘S", uming},
                   {"a letter read right", "粘贴 ⌘V", "粘贴⌘V", "粘贴⌘V", large},
                   {"a word after a key", "⌘ key", "⌘key", "⌘key", large},
                   {"a letter after no key", "Tab c", "Tabc", "Tabc", large},
               });
}
