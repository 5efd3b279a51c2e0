/*
 * Checks how a template becomes a screenshot file name and how a free name is found in a folder.
 * Rendering replaces the placeholders, cleans out characters unfit for file names, falls back when
 * nothing is left, and cuts long names to a byte limit before adding the extension. Finding a free
 * name renders with rising numbers until nothing in the folder has that name. Rendering tests use
 * a fixed moment and zone, while collision tests create real entries in a temporary home.
 */
#include "Models/Capture/CaptureFilenameTemplate.h"
#include "Models/L10n.h"
#include "Models/Settings/InterfaceLanguage.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace T = CaptureFilenameTemplate;

namespace {

// 5 March 2025, 09:07:03.456 at UTC+8.
const QTimeZone zone(8 * 3600);
// Objects at this level are built from top to bottom, so zone has to come first and unixSeconds,
// which reads this moment, after it.
const QDateTime moment(QDate(2025, 3, 5), QTime(9, 7, 3, 456), zone);
const QString unixSeconds = QString::number(moment.toSecsSinceEpoch());

// The defaults let each case state only what it is about.
QString render(const QString& templateText, std::optional<QString> app = std::nullopt, int w = 1440, int h = 900,
               int n = 1, const QString& ext = QStringLiteral("png")) {
    return T::renderFileName(templateText, moment, zone, w, h, app, n, ext);
}

// An empty file is enough to occupy a name. Opening it also proves that the system accepts the
// name.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(CaptureFilenameTemplateTest, RendersEveryPlaceholder) {
    // Replaced characters and repeated separators collapse, so two control characters in a row
    // leave one underscore, while a mixed _-_ stays. A missing app leaves a leading underscore
    // that is trimmed off. Two literals are split after a hex escape because the letter that
    // follows, e or d, would otherwise be read as part of it.
    const struct {
        const char* templateText;
        std::optional<QString> app;
        QString expected;
    } cases[] = {
        {"Korvane_{yyyy}-{MM}-{dd}_{HH}-{mm}-{ss}", std::nullopt, "Korvane_2025-03-05_09-07-03.png"},
        {"{yy}{MM}", std::nullopt, "2503.png"},
        {"{YYYY}", std::nullopt, "{YYYY}.png"},
        {"{unix}_{unix_ms}", std::nullopt, unixSeconds + "_" + unixSeconds + "456.png"},
        {"{app}_{w}x{h}", "Safari", "Safari_1440x900.png"},
        {"{app}_{w}x{h}", std::nullopt, "1440x900.png"},
        {"{w}-{h}-{n}", std::nullopt, "1440-900-1.png"},
        {"{app}", "a{n}b{w}", "a1b1440.png"},  // tokens inside the app name are replaced too
        {"{app}", "Term: ~/src", "Term_ ~_src.png"},
        {"a/b:c", std::nullopt, "a_b_c.png"},
        {"a___b---c_-_d", std::nullopt, "a_b-c_-_d.png"},
        {"   ", std::nullopt, "Korvane_2025-03-05_09-07-03.png"},
        {"{app}", std::nullopt, "Korvane_" + unixSeconds + ".png"},
        {" ._x_. ", std::nullopt, "x.png"},
        // Every control character, escapes and DEL included, is replaced like the others.
        {"ctl\x01\x1b[31m\x7f"
         "end",
         std::nullopt, "ctl_[31m_end.png"},
        {"a\tb\nc\x1f"
         "d",
         std::nullopt, "a_b_c_d.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render(QString::fromUtf8(c.templateText), c.app), c.expected) << c.templateText;
    }
    // Sizes and numbers below 1 are raised to 1.
    EXPECT_EQ(render(QStringLiteral("{w}x{h}_{n}"), std::nullopt, 0, -5, -2), QStringLiteral("1x1_1.png"));
    // The extension loses its spaces and leading dot and is lower-cased; an empty one, below, adds
    // no dot either.
    EXPECT_EQ(render(QStringLiteral("x"), std::nullopt, 1, 1, 1, QStringLiteral(" .JPG ")), QStringLiteral("x.jpg"));
    EXPECT_EQ(render(QStringLiteral("x"), std::nullopt, 1, 1, 1, QString()), QStringLiteral("x"));
    // The time zone decides the calendar fields.
    EXPECT_EQ(T::renderFileName(QStringLiteral("{dd}_{HH}"), moment, QTimeZone(-10 * 3600), 1, 1, {}, 1, {}),
              QStringLiteral("04_15"));
}

TEST(CaptureFilenameTemplateTest, LongNamesAreCutToTheFileNameLimitBeforeTheExtension) {
    const QString longApp = QString(200, QChar(u'窗'));  // 600 bytes in UTF-8
    const QString name = render(QStringLiteral("{app}_{n}"), longApp);
    // The limit is in UTF-8 bytes, not characters: each of these takes 3, so counting characters
    // would let the name grow far too long.
    EXPECT_LE(name.toUtf8().size(), T::maxFileNameBytes);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(name.startsWith(QString(80, QChar(u'窗'))));
    // Without the four characters of .png only whole copies remain. The _1 from the template fell
    // to the cut as well.
    EXPECT_EQ(name.chopped(4), QString(name.chopped(4).size(), QChar(u'窗')));  // no broken character

    TempHome home;
    // This name came from another template, but both are cut inside the app name and so end up the
    // same, which forces the collision below.
    touch(home.file(name));
    const QString second =
        T::resolveUniqueURL(home.path(), QStringLiteral("{app}"), moment, 1, 1, longApp, ExportFormat::png);
    const QString secondName = QFileInfo(second).fileName();
    EXPECT_LE(secondName.toUtf8().size(), T::maxFileNameBytes);
    // The suffix has to fit within the limit too, so the base is shortened further to keep _2 from
    // being cut off.
    EXPECT_TRUE(secondName.endsWith(QStringLiteral("_2.png"))) << secondName.toStdString();
    touch(second);  // the name is usable
}

TEST(CaptureFilenameTemplateTest, UniqueNamesNumberCollisions) {
    TempHome home;
    const QDir dir(home.path());
    // Taken once and reused, so that every call renders the same second and the names really
    // collide.
    const QDateTime now = QDateTime::currentDateTime();
    const QString tmpl = QStringLiteral("shot_{yyyy}{MM}{dd}{HH}{mm}{ss}");

    const QString first = T::resolveUniqueURL(home.path(), tmpl, now, 10, 10, {}, ExportFormat::jpeg);
    // Resolving uses the system's time zone, unlike the fixed zone in the rendering tests.
    EXPECT_EQ(first, dir.filePath(T::renderFileName(tmpl, now, QTimeZone::systemTimeZone(), 10, 10, {}, 1, "jpg")));
    touch(first);
    const QString second = T::resolveUniqueURL(home.path(), tmpl, now, 10, 10, {}, ExportFormat::jpeg);
    // Chopping four characters removes .jpg, and the number goes between the base and the
    // extension.
    EXPECT_EQ(second, first.chopped(4) + QStringLiteral("_2.jpg"));
    // A folder or a dangling link takes a name too.
    ASSERT_TRUE(dir.mkdir(QFileInfo(second).fileName()));
    // QFile::exists follows links and reports false for a missing target, so such a check alone
    // would hand out this taken name.
    ASSERT_TRUE(QFile::link(home.file("missing"), first.chopped(4) + QStringLiteral("_3.jpg")));
    EXPECT_EQ(T::resolveUniqueURL(home.path(), tmpl, now, 10, 10, {}, ExportFormat::jpeg),
              first.chopped(4) + QStringLiteral("_4.jpg"));

    touch(home.file("n1.png"));
    touch(home.file("n2.png"));
    // A template with {n} takes the number in its own place, so 1 and 2 are skipped and no _2
    // suffix is added.
    EXPECT_EQ(T::resolveUniqueURL(home.path(), QStringLiteral("n{n}"), now, 1, 1, {}, ExportFormat::png),
              home.file("n3.png"));
}

TEST(CaptureFilenameTemplateTest, PlaceholderChips) {
    // Labels are translated, so the language is fixed before one is compared.
    L10n::setLanguage(InterfaceLanguage::english);
    const auto& all = T::allPlaceholders();
    ASSERT_EQ(all.size(), 11);
    EXPECT_EQ(all.front().token, QStringLiteral("{yyyy}"));
    EXPECT_EQ(all.front().id, all.front().token);
    // Width and height share one entry, so its token holds two placeholders.
    EXPECT_EQ(all[9].token, QStringLiteral("{w}x{h}"));
    EXPECT_EQ(all[10].label, QStringLiteral("Number"));
}
