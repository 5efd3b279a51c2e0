#include "Models/InterfaceLanguages.h"
#include "Models/L10n.h"
#include "Models/ShortcutText.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(L10nTest, LooksUpEnglishAndFallsBackToKey) {
    L10n::setLanguage(InterfaceLanguage::english);
    EXPECT_EQ(L10n::text(QStringLiteral("未命名图片")), QStringLiteral("Untitled Image"));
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
        keys += QJsonDocument::fromJson(file.readAll()).object().keys();
    }
    ASSERT_GT(keys.size(), 100);
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    for (const QString& key : keys) {
        const QString shown = L10n::text(key);
        for (const char* word : {"废纸篓", "macOS", "Finder", "录屏与系统录音", "隐私与安全性"}) {
            EXPECT_FALSE(shown.contains(QString::fromUtf8(word))) << shown.toStdString();
        }
    }
    L10n::setLanguage(InterfaceLanguage::english);
}

TEST(L10nTest, TextWithoutArgumentsKeepsPercent) {
    EXPECT_EQ(L10n::text(QStringLiteral("进度 100% %1$@")), QStringLiteral("进度 100% %1$@"));
}

TEST(L10nTest, PositionalArgumentsFillInOnePass) {
    // An argument that itself contains "%2$@" must not be substituted again.
    EXPECT_EQ(L10n::format(QStringLiteral("%2$@ / %1$@"), {QStringLiteral("a%2$@"), QStringLiteral("b")}),
              QStringLiteral("b / a%2$@"));
    EXPECT_EQ(L10n::format(QStringLiteral("%@ and %@, 50%%"), {QStringLiteral("x"), QStringLiteral("y")}),
              QStringLiteral("x and y, 50%"));
    EXPECT_EQ(L10n::format(QStringLiteral("missing %3$@."), {QStringLiteral("x")}), QStringLiteral("missing ."));
}

TEST(ShortcutTextTest, NamesLinuxKeys) {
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
    auto domain = [](const QVariant& languages) { return std::optional<QVariantMap>{{{"AppleLanguages", languages}}}; };
    EXPECT_EQ(InterfaceLanguages::preference(std::nullopt), IL::system);
    EXPECT_EQ(InterfaceLanguages::preference(QVariantMap{}), IL::system);
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringList{"zh-Hans"})), IL::simplifiedChinese);
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringList{"en-GB", "fr"})), IL::english);
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringList{"zh-Hant-TW"})), IL::system);
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringList{})), IL::system);
    EXPECT_EQ(InterfaceLanguages::preference(domain(QStringLiteral("en"))), IL::system);
}

TEST(InterfaceLanguageTest, ResolvedAndLabels) {
    using IL = InterfaceLanguage;
    EXPECT_EQ(InterfaceLanguages::resolved(IL::simplifiedChinese, {"en"}), IL::simplifiedChinese);
    EXPECT_EQ(InterfaceLanguages::resolved(IL::system, {"fr-FR", "zh-Hans-CN"}), IL::simplifiedChinese);
    EXPECT_EQ(InterfaceLanguages::resolved(IL::system, {"fr-FR"}), IL::english);
    EXPECT_EQ(InterfaceLanguages::resolved(IL::system, {}), IL::english);

    L10n::setLanguage(IL::english);
    const QLocale english(QLocale::English);
    EXPECT_EQ(InterfaceLanguages::label(IL::english, {}, english), QStringLiteral("English"));
    EXPECT_EQ(InterfaceLanguages::label(IL::simplifiedChinese, {}, english), QStringLiteral("简体中文"));
    EXPECT_EQ(InterfaceLanguages::label(IL::system, {}, english), QStringLiteral("Follow System (English)"));
    EXPECT_EQ(InterfaceLanguages::label(IL::system, {"fr-FR"}, english),
              QStringLiteral("Follow System (French → English)"));
}
