/*
 * Checks the translated texts and the choice of interface language: lookup, argument filling,
 * singular and plural forms, rules that hold across whole translation tables, shortcut names, and
 * the reading and labelling of language preferences. The language set through L10n is global, so
 * cases that switch to Chinese set English again before they end. The table scans read the JSON
 * files from the embedded resources and look at every entry found there.
 */
#include "Models/Settings/InterfaceLanguages.h"
#include "Models/L10n.h"
#include "Models/ShortcutText.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(L10nTest, LooksUpEnglishAndFallsBackToKey) {
    L10n::setLanguage(InterfaceLanguage::english);
    EXPECT_EQ(L10n::text(QStringLiteral("未命名图片")), QStringLiteral("Untitled Image"));
    // A key without a translation is shown as it is, so a gap in the table never gives an empty
    // text.
    EXPECT_EQ(L10n::text(QStringLiteral("没有译文的文字")), QStringLiteral("没有译文的文字"));
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    EXPECT_EQ(L10n::text(QStringLiteral("未命名图片")), QStringLiteral("未命名图片"));
    L10n::setLanguage(InterfaceLanguage::english);
}

// Every text shown in Chinese names the Linux counterpart of a macOS-only thing (the keys keep the
// original words; the Chinese table says what is shown).
TEST(L10nTest, ChineseTextsNameNoMacOSThings) {
    const QString folder = QStringLiteral(":/korvane/i18n/en");
    QStringList keys;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // The English tables supply the keys, which are then looked up with Chinese active.
        keys += QJsonDocument::fromJson(file.readAll()).object().keys();
    }
    // A wrong folder would give no keys and let the loop below pass without checking anything.
    ASSERT_GT(keys.size(), 100);
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    for (const QString& key : keys) {
        const QString shown = L10n::text(key);
        for (const char* word : {"废纸篓", "macOS", "Finder", "录屏与系统录音", "隐私与安全性", "辅助功能"}) {
            EXPECT_FALSE(shown.contains(QString::fromUtf8(word))) << shown.toStdString();
        }
    }
    L10n::setLanguage(InterfaceLanguage::english);
}

// Counts read as English says them: one image, two images; the form follows its own argument.
TEST(L10nTest, CountsChooseTheirSingularOrPlural) {
    // %1$@ inserts the first argument, and %1$[one|many] picks a form by that same argument. Only
    // "1" takes the singular here: 0, 11 and 21 are plural.
    const QString pattern = QStringLiteral("Added %1$@ %1$[image|images]; %2$@ %2$[file was|files were] skipped");
    const struct {
        const char* first;
        const char* second;
        const char* expected;
    } cases[] = {
        {"1", "1", "Added 1 image; 1 file was skipped"},
        {"2", "1", "Added 2 images; 1 file was skipped"},
        {"0", "11", "Added 0 images; 11 files were skipped"},
        {"21", "3", "Added 21 images; 3 files were skipped"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(L10n::format(pattern, {QString::fromLatin1(c.first), QString::fromLatin1(c.second)}),
                  QString::fromLatin1(c.expected));
    // An unclosed choice stays as written.
    EXPECT_EQ(L10n::format(QStringLiteral("%1$@ %1$[image"), {QStringLiteral("1")}), QStringLiteral("1 %1$[image"));
    L10n::setLanguage(InterfaceLanguage::english);
    // The same choice, now through a pattern looked up in the English table.
    EXPECT_EQ(
        L10n::text(QStringLiteral("已添加 %1$@ 张图片，%2$@ 个文件无法读取"), QStringLiteral("1"), QStringLiteral("1")),
        QStringLiteral("Added 1 image; 1 file couldn't be read"));
    EXPECT_EQ(L10n::text(QStringLiteral("，%1$@ 个文件只读取了一部分"), QStringLiteral("2")),
              QStringLiteral("; 2 files were read only in part"));
}

// No English text writes a count before a plural noun without choosing its form, and none
// mentions accessibility access, which Linux programs do not ask for.
TEST(L10nTest, EnglishCountsChooseTheirFormAndNoAccessibilityIsMentioned) {
    const QString folder = QStringLiteral(":/korvane/i18n/en");
    // Matches a placeholder, at most one word, then a plural noun, as in "%1$@ large images". A
    // text with a choice, "%1$@ %1$[image|images]", does not match, because "%" follows the space
    // where a word is needed.
    const QRegularExpression bareCount(
        QStringLiteral(
            R"(%\d\$@ (\w+ )?(images|files|annotations|lines|words|characters|frames|matches|areas|pictures)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    int texts = 0;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = table.begin(); it != table.end(); ++it) {
            const QString text = it.value().toString();
            ++texts;
            EXPECT_FALSE(bareCount.match(text).hasMatch()) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("accessibility"), Qt::CaseInsensitive)) << text.toStdString();
        }
    }
    // Guards against an empty scan, which would pass every check above.
    EXPECT_GT(texts, 100);
}

TEST(L10nTest, TextWithoutArgumentsKeepsPercent) {
    // Without arguments the text is not treated as a pattern, so a lone percent sign and even a
    // placeholder survive.
    EXPECT_EQ(L10n::text(QStringLiteral("进度 100% %1$@")), QStringLiteral("进度 100% %1$@"));
}

TEST(L10nTest, PositionalArgumentsFillInOnePass) {
    // An argument that itself contains "%2$@" must not be substituted again.
    EXPECT_EQ(L10n::format(QStringLiteral("%2$@ / %1$@"), {QStringLiteral("a%2$@"), QStringLiteral("b")}),
              QStringLiteral("b / a%2$@"));
    // Unnumbered placeholders take the arguments in turn, and a doubled percent sign becomes one.
    EXPECT_EQ(L10n::format(QStringLiteral("%@ and %@, 50%%"), {QStringLiteral("x"), QStringLiteral("y")}),
              QStringLiteral("x and y, 50%"));
    // A placeholder with no matching argument is replaced by nothing.
    EXPECT_EQ(L10n::format(QStringLiteral("missing %3$@."), {QStringLiteral("x")}), QStringLiteral("missing ."));
}

TEST(ShortcutTextTest, NamesLinuxKeys) {
    // ⌘ becomes Ctrl, ⌥ Alt, ⇧ Shift and ⌃ Super, and Ctrl is written first even where ⌘ came
    // second. Words around the hint stay untouched, "Finder" included, since replacing those is
    // left to the translations.
    const std::pair<const char*, const char*> cases[] = {
        {"⇧⌘Z", "Ctrl+Shift+Z"},
        {"⌥⌘P", "Ctrl+Alt+P"},
        {"⌃A", "Super+A"},
        {"在 Finder 中显示 (⌘R)", "在 Finder 中显示 (Ctrl+R)"},
        {"移到废纸篓 (⌘⌫)", "移到废纸篓 (Ctrl+Backspace)"},
        {"no hint", "no hint"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ShortcutText::forDisplay(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
}

// Chinese is matched by its script: Hans is supported, Hant is not, and a bare "zh" does not say
// which, so it gives no value. For English, a region makes no difference.
TEST(InterfaceLanguageTest, SupportedTags) {
    const std::pair<const char*, std::optional<InterfaceLanguage>> cases[] = {
        {"en", InterfaceLanguage::english},
        {"en-GB", InterfaceLanguage::english},
        {"zh-Hans-CN", InterfaceLanguage::simplifiedChinese},
        {"zh-Hant-TW", std::nullopt},
        {"zh", std::nullopt},
        {"fr-FR", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [tag, expected] : cases) {
        EXPECT_EQ(InterfaceLanguages::supported(QString::fromUtf8(tag)), expected) << tag;
    }
}

TEST(InterfaceLanguageTest, PreferenceReadsFirstStoredLanguage) {
    using IL = InterfaceLanguage;
    // Wraps a value as stored settings under the key that preference() reads.
    auto domain = [](const QVariant& languages) { return std::optional<QVariantMap>{{{"AppleLanguages", languages}}}; };
    EXPECT_EQ(InterfaceLanguages::preference(std::nullopt), IL::system);
    EXPECT_EQ(InterfaceLanguages::preference(QVariantMap{}), IL::system);
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringList{"zh-Hans"})), IL::simplifiedChinese);
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringList{"en-GB", "fr"})), IL::english);
    // An unsupported first language counts as no preference, the same as an empty list.
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringList{"zh-Hant-TW"})), IL::system);
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringList{})), IL::system);
    // The value must be a list; a plain string is ignored even though it names a supported
    // language.
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringLiteral("en"))), IL::system);
}

TEST(InterfaceLanguageTest, ResolvedAndLabels) {
    using IL = InterfaceLanguage;
    // An explicit choice ignores the system's list. Otherwise the first supported entry wins, so
    // French is passed over for Chinese, and English is used when none fits.
    EXPECT_EQ(InterfaceLanguages::resolved(IL::simplifiedChinese, {"en"}), IL::simplifiedChinese);
    EXPECT_EQ(InterfaceLanguages::resolved(IL::system, {"fr-FR", "zh-Hans-CN"}), IL::simplifiedChinese);
    EXPECT_EQ(InterfaceLanguages::resolved(IL::system, {"fr-FR"}), IL::english);
    EXPECT_EQ(InterfaceLanguages::resolved(IL::system, {}), IL::english);

    L10n::setLanguage(IL::english);
    const QLocale english(QLocale::English);
    EXPECT_EQ(InterfaceLanguages::label(IL::english, {}, english), QStringLiteral("English"));
    EXPECT_EQ(InterfaceLanguages::label(IL::simplifiedChinese, {}, english), QStringLiteral("简体中文"));
    EXPECT_EQ(InterfaceLanguages::label(IL::system, {}, english), QStringLiteral("Follow System (English)"));
    // When the system's first language is not supported, the label names both it and the language
    // used instead.
    EXPECT_EQ(InterfaceLanguages::label(IL::system, {"fr-FR"}, english),
              QStringLiteral("Follow System (French → English)"));

    // A Chinese Linux locale lists "zh-CN" first: with its script filled in it is served as it is,
    // not named as a fallback to itself.
    const QStringList chinese = InterfaceLanguages::withScripts({"zh-CN", "zh-Hans-CN", "zh", "en-US"});
    // The Chinese entries collapse into a single zh-Hans-CN, and the order of the list is kept.
    EXPECT_EQ(chinese, (QStringList{"zh-Hans-CN", "en-Latn-US"}));
    L10n::setLanguage(IL::simplifiedChinese);
    EXPECT_EQ(InterfaceLanguages::label(IL::system, chinese, QLocale(QLocale::Chinese, QLocale::China)),
              L10n::text(QStringLiteral("language.followSystem"), QStringLiteral("简体中文")));
    L10n::setLanguage(IL::english);
    // The region decides the script for zh-TW, a bare "fr" gains both script and region, and a tag
    // that cannot be completed passes through unchanged.
    EXPECT_EQ(InterfaceLanguages::withScripts({"zh-TW", "fr", "x-none"}),
              (QStringList{"zh-Hant-TW", "fr-Latn-FR", "x-none"}));
}
