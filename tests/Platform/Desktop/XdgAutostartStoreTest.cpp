/*
 * Writes, reads back and removes the autostart entry in a temporary home. Being enabled is judged
 * from the file's contents, not its mere presence: the Exec line is parsed back and its program
 * compared with the store's own. The escaping on writing and the parsing on reading must therefore
 * stay exact opposites, which the tests check with awkward paths and hand-written entries.
 */
#include "Platform/Desktop/XdgAutostartStore.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QStringList loginArguments{QStringLiteral("--autostart")};

// A missing file reads as empty, so the comparison that follows fails with a clear message.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Opening truncates, so each table row replaces the entry of the one before. ASSERT_TRUE needs a
// function returning void.
void writeFile(const QString& path, const QString& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents.toUtf8());
}

}  // namespace

TEST(XdgAutostartStoreTest, EntryIsWrittenReadBackAndRemoved) {
    TempHome home;
    const QString folder = home.file("config/autostart");  // created on demand
    XdgAutostartStore store(folder, QStringLiteral("/usr/bin/korvane"), loginArguments);
    ASSERT_TRUE(store.isAvailable());
    EXPECT_FALSE(store.isEnabled());
    EXPECT_TRUE(store.disable().has_value());  // nothing to remove is fine

    ASSERT_TRUE(store.enable().has_value());
    EXPECT_EQ(store.entryPath(), folder + QStringLiteral("/org.korvane.Korvane.desktop"));
    // Compared as a whole, so a change to the order or spelling of the keys fails here too.
    EXPECT_EQ(readFile(store.entryPath()),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Korvane\nExec=/usr/bin/korvane --autostart\n"
                             "Terminal=false\nX-GNOME-Autostart-enabled=true\n"));
    EXPECT_TRUE(store.isEnabled());
    // Another installation's entry is not ours.
    EXPECT_FALSE(XdgAutostartStore(folder, QStringLiteral("/opt/korvane"), loginArguments).isEnabled());

    ASSERT_TRUE(store.disable().has_value());
    EXPECT_FALSE(QFile::exists(store.entryPath()));
    EXPECT_FALSE(store.isEnabled());
}

TEST(XdgAutostartStoreTest, CraftedPathsStayOneArgument) {
    const char* paths[] = {
        "/opt/my apps/korvane", "/tmp/x\" --evil \"y/korvane",      "/tmp/$HOME/`id`/a\\b/korvane",
        "/tmp/100%/k%f %u",     "/tmp/new\nExec=/bin/sh\n/korvane", "/tmp/tab\there;|&<>*?#()'~",
    };
    for (const char* raw : paths) {
        const QString path = QString::fromUtf8(raw);
        // A fresh home for each path, so an entry left by the previous one cannot pass for this
        // one.
        TempHome home;
        XdgAutostartStore store(home.path(), path, loginArguments);
        ASSERT_TRUE(store.enable().has_value()) << raw;
        const QString contents = readFile(store.entryPath());
        // A raw newline in the fifth path would give two Exec lines here, and eight newlines
        // instead of the entry's six below.
        EXPECT_EQ(contents.count(QStringLiteral("\nExec=")), 1) << raw;
        EXPECT_EQ(contents.count(u'\n'), 6) << raw;  // no line was injected
        EXPECT_TRUE(store.isEnabled()) << raw;       // read back to the same program path
        EXPECT_EQ(XdgAutostartStore::parseExecLine(XdgAutostartStore::execLine(path, loginArguments)),
                  (QStringList{path, QStringLiteral("--autostart")}))
            << raw;
    }
    // Field codes are escaped: "%f" in a path must not be expanded by the session.
    EXPECT_EQ(XdgAutostartStore::execLine(QStringLiteral("/a%f/k"), {}), QStringLiteral("/a%%f/k"));
    // The space calls for quotes and the dollar sign gets a backslash inside them; the path above
    // needs neither, only its percent sign doubled.
    EXPECT_EQ(XdgAutostartStore::execLine(QStringLiteral("/a b/$x"), {}), QStringLiteral("\"/a b/\\$x\""));
}

TEST(XdgAutostartStoreTest, HiddenDisabledOrBrokenEntriesAreOff) {
    TempHome home;
    // The store's folder is the home itself, which exists already, so entries can be written there
    // without calling enable first.
    XdgAutostartStore store(home.path(), QStringLiteral("/usr/bin/korvane"), loginArguments);
    const QString head = QStringLiteral("[Desktop Entry]\nType=Application\nExec=/usr/bin/korvane --autostart\n");
    // Keys count only inside the [Desktop Entry] group. The last row is on although it lacks
    // --autostart and has spaces around the equals sign: the program decides, not its arguments.
    const struct {
        QString contents;
        bool enabled;
    } cases[] = {
        {head, true},
        {head + QStringLiteral("Hidden=true\n"), false},
        {head + QStringLiteral("X-GNOME-Autostart-enabled=false\n"), false},
        {QStringLiteral("[Desktop Entry]\nExec=\"/usr/bin/korvane --autostart\n"), false},  // unterminated quote
        {QStringLiteral("[Other]\nExec=/usr/bin/korvane\n"), false},
        {QStringLiteral("# comment\n[Desktop Entry]\nExec = \"/usr/bin/korvane\"\n"), true},
    };
    for (const auto& c : cases) {
        writeFile(store.entryPath(), c.contents);
        EXPECT_EQ(store.isEnabled(), c.enabled) << c.contents.toStdString();
    }
    // A bare program name instead of a full path makes the store unavailable.
    EXPECT_FALSE(XdgAutostartStore(home.path(), QStringLiteral("korvane"), loginArguments).isAvailable());
}
