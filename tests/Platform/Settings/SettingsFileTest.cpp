#include "Platform/Settings/SettingsDocument.h"
#include "Platform/Settings/SettingsFile.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/HangFence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using FileBytes::readAll;
using FileBytes::writeAll;

// Counts the warnings logged while it lives.
struct WarningCounter {
    static inline int count = 0;
    QtMessageHandler previous;
    WarningCounter()
        : previous(qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
              if (type == QtWarningMsg) ++count;
          })) {
        count = 0;
    }
    ~WarningCounter() { qInstallMessageHandler(previous); }
};

}  // namespace

TEST(SettingsFileTest, ValuesNotInTheTypedFormAreReadByTheirPlainKind) {
    const struct {
        const char* json;
        QVariant expected;
    } cases[] = {
        {R"({"type": "bool", "value": true})", true},
        {R"({"type":"int","value":"-12"})", qlonglong(-12)},
        {R"({"type":"double","value":0.5})", 0.5},
        {R"({"type":"bytes","value":"aGk="})", QByteArray("hi")},
        {R"({"type":"list","value":[{"type":"string","value":"en"}]})", QStringList{"en"}},
        {"5", qlonglong(5)},
        {"2.5", 2.5},
        {R"("hello")", QStringLiteral("hello")},
        {"false", false},
        {"[1, \"a\"]", QVariantList{qlonglong(1), QStringLiteral("a")}},
        // Typed forms that are not what Korvane writes stay what they are: maps.
        {R"({"type":"int","value":7})", QVariantMap{{"type", "int"}, {"value", qlonglong(7)}}},
        {R"({"type":"bytes","value":"a!b"})", QVariantMap{{"type", "bytes"}, {"value", "a!b"}}},
        {R"({"type":"bool","value":true,"x":1})", QVariantMap{{"type", "bool"}, {"value", true}, {"x", qlonglong(1)}}},
    };
    for (const auto& c : cases) {
        const QVariant decoded = SettingsDocument::decode(QByteArray(c.json));
        EXPECT_EQ(decoded, c.expected) << c.json;
        EXPECT_EQ(decoded.typeId(), c.expected.typeId()) << c.json;
    }
    const QVariant null = SettingsDocument::decode("null");
    EXPECT_TRUE(null.isValid());  // present, of no kind any reading accepts
    EXPECT_EQ(null.typeId(), QMetaType::Nullptr);
}

TEST(SettingsFileTest, EditsTouchOnlyTheirMember) {
    const QByteArray original = "\xEF\xBB\xBF{ \"b\" :[1,{\"x\":\"}\"}] ,\n\t\"a\\u0041\": 5e0,\"c\":\"\\\"\"   }\n";
    ASSERT_TRUE(SettingsDocument::scan(original));
    EXPECT_EQ(SettingsDocument::withMember(original, "aA", QByteArray("true")),
              "\xEF\xBB\xBF{ \"b\" :[1,{\"x\":\"}\"}] ,\n\t\"a\\u0041\": true,\"c\":\"\\\"\"   }\n");
    EXPECT_EQ(SettingsDocument::withMember(original, "aA", std::nullopt),
              "\xEF\xBB\xBF{ \"b\" :[1,{\"x\":\"}\"}] ,\n\t\"c\":\"\\\"\"   }\n");
    EXPECT_EQ(SettingsDocument::withMember(original, "c", std::nullopt),
              "\xEF\xBB\xBF{ \"b\" :[1,{\"x\":\"}\"}] ,\n\t\"a\\u0041\": 5e0   }\n");
    EXPECT_EQ(SettingsDocument::withMember(original, "d", QByteArray("1")),
              "\xEF\xBB\xBF{ \"b\" :[1,{\"x\":\"}\"}] ,\n\t\"a\\u0041\": 5e0,\"c\":\"\\\"\",\n    \"d\": 1   }\n");
    EXPECT_EQ(SettingsDocument::withMember("{}", "d", QByteArray("1")), "{\n    \"d\": 1\n}");
    EXPECT_EQ(SettingsDocument::withMember("{\"d\": 1}", "d", std::nullopt), "{\n}");
    // A repeated key: the last one is read, every one is replaced or removed.
    const QByteArray twice = R"({"k": 1, "j": 2, "k": 3})";
    EXPECT_EQ(SettingsDocument::withMember(twice, "k", QByteArray("4")), R"({"k": 4, "j": 2, "k": 4})");
    EXPECT_EQ(SettingsDocument::withMember(twice, "k", std::nullopt), R"({"j": 2})");
}

TEST(SettingsFileTest, UnreadableFileIsKeptBesideAFreshOne) {
    const QByteArray damaged[] = {
        R"({"korvane.settings.includeCursor": {"type": "bool", "val)",  // cut short
        QByteArray("\x00\x01garbage\xff", 10),
        R"([{"type": "bool", "value": true}])",  // a top-level array
        R"({"a": 1} {"b": 2})",
    };
    for (const QByteArray& bytes : damaged) {
        TempHome home;
        const QString path = home.file("Korvane.json");
        writeAll(path + ".damaged", "an older damaged file");
        writeAll(path, bytes);
        WarningCounter warnings;
        {
            SettingsFile file(path);
            EXPECT_TRUE(file.allKeys().isEmpty());
            file.setValue("korvane.settings.includeCursor", true);
            EXPECT_TRUE(file.flush());
        }
        EXPECT_EQ(WarningCounter::count, 1);
        EXPECT_EQ(readAll(path + ".damaged"), bytes);  // the newest damaged file
        EXPECT_EQ(SettingsFile(path).value("korvane.settings.includeCursor"), QVariant(true));
    }
}

// A FIFO in the file's place would block a reader: it is set aside unopened.
TEST(SettingsFileTest, SpecialFileIsSetAsideWithoutOpeningIt) {
    TempHome home;
    const QString path = home.file("Korvane.json");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    SettingsFile file(path);
    EXPECT_TRUE(file.allKeys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo(path + ".damaged").exists());
}

TEST(SettingsFileTest, UnchangedValuesAreNotWrittenAndOtherWritersKeepTheirKeys) {
    TempHome home;
    const QString path = home.file("Korvane.json");
    const QByteArray original = "{\"a\": 5, \"b\": \"x\", \"c\": true, \"d\": {\"type\":\"double\",\"value\":0.5}}";
    writeAll(path, original);
    SettingsFile first(path);
    first.setValue("a", 5);  // the same integer
    first.setValue("b", QStringLiteral("x"));
    first.setValue("c", true);
    first.setValue("d", 0.5);
    EXPECT_TRUE(first.flush());
    EXPECT_EQ(readAll(path), original);

    first.setValue("a", 5.0);  // a double is another value than the integer 5
    SettingsFile second(path);
    second.setValue("e", QStringLiteral("from another writer"));
    ASSERT_TRUE(second.flush());
    ASSERT_TRUE(first.flush());
    const SettingsFile reread(path);
    EXPECT_EQ(reread.value("a"), QVariant(5.0));
    EXPECT_EQ(reread.value("e"), QVariant(QStringLiteral("from another writer")));
    EXPECT_EQ(first.value("e"), reread.value("e"));
}

// Writing waits for nobody: with the file locked elsewhere the change is kept and lands once the
// lock is gone, beside what the lock's holder wrote meanwhile.
TEST(SettingsFileTest, LockedFileDelaysTheWriteButLosesNothing) {
    TempHome home;
    const QString path = home.file("Korvane.json");
    writeAll(path, R"({"a": 1})");
    SettingsFile file(path);
    auto held = std::make_unique<QLockFile>(path + ".lock");
    ASSERT_TRUE(held->tryLock(0));
    {
        WarningCounter warnings;
        file.setValue("b", 2);
        file.sync();
        EXPECT_TRUE(file.hasPendingChanges());
        EXPECT_EQ(file.value("b"), QVariant(qlonglong(2)));  // the process sees its change at once
        ASSERT_TRUE(QTest::qWaitFor([] { return WarningCounter::count > 0; }, hangFence(30000)));
    }
    EXPECT_EQ(readAll(path), R"({"a": 1})");
    writeAll(path, R"({"a": 1, "c": 3})");  // the holder's own change
    held.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file.hasPendingChanges(); }, hangFence(30000)));
    const SettingsFile reread(path);
    EXPECT_EQ(reread.value("b"), QVariant(qlonglong(2)));
    EXPECT_EQ(reread.value("c"), QVariant(qlonglong(3)));
    EXPECT_EQ(file.value("c"), QVariant(qlonglong(3)));
}

// Changes made while a write runs are written after it, and the newest value wins.
TEST(SettingsFileTest, ChangesDuringAWriteFollowIt) {
    TempHome home;
    const QString path = home.file("Korvane.json");
    SettingsFile file(path);
    for (qlonglong i = 0; i < 50; ++i) {
        file.setValue("n", i);
        file.setValue(QStringLiteral("k%1").arg(i), i);
        file.sync();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file.hasPendingChanges(); }, hangFence(30000)));
    const SettingsFile reread(path);
    EXPECT_EQ(reread.value("n"), QVariant(qlonglong(49)));
    EXPECT_EQ(reread.allKeys().size(), 51);
}

// Readers meanwhile and after a kill at any moment of a write only ever see a whole file.
TEST(SettingsFileTest, KilledWritersLeaveAValidFile) {
    TempHome home;
    const QString path = home.file("Korvane.json");
    const QByteArray filler(64 * 1024, 'x');
    for (int round = 0; round < 10; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsFile file(path);
            for (qlonglong i = 0;; ++i) {
                file.setValue("korvane.counter", i);
                file.setValue("korvane.filler", filler + QByteArray::number(i));
                file.flush();
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, hangFence(60000)));
        // Read while the writer makes a number of writes that grows with the round, so the kill comes
        // at a different moment of a write each time, whatever the machine's pace.
        const qlonglong writes = 2 + round * 3;
        bool whole = true;
        for (qlonglong written = -1; whole && written < writes && waitpid(child, nullptr, WNOHANG) == 0;) {
            const QByteArray text = readAll(path);
            const std::optional<SettingsDocument::Layout> layout = SettingsDocument::scan(text);
            whole = layout.has_value();
            for (const SettingsDocument::Member& member : whole ? layout->members : QList<SettingsDocument::Member>{}) {
                if (member.key == u"korvane.counter")
                    written = SettingsDocument::decode(
                                  QByteArrayView(text).sliced(member.valueStart, member.valueEnd - member.valueStart))
                                  .toLongLong();
            }
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(whole) << "a reader saw a partial file in round " << round;

        ASSERT_TRUE(SettingsDocument::scan(readAll(path))) << "round " << round;
        EXPECT_EQ(SettingsFile(path).value("korvane.counter").typeId(), QMetaType::LongLong);
        EXPECT_FALSE(QFile::exists(path + ".damaged"));
    }
}

// A file that cannot be written is said once per run of failures (with its path), not at every retry,
// and said again when writing fails anew after it went well.
TEST(SettingsFileTest, WriteFailuresAreToldOncePerRun) {
    TempHome home;
    // A plain file where the settings folder should be: nothing can be written under it.
    const QString folder = home.file("blocked");
    writeAll(folder, "not a folder");
    const QString path = folder + "/Korvane.json";
    QStringList told;
    SettingsFile file(path);
    file.onWriteProblemChanged = [&told](const QString& why) { told.append(why); };
    WarningCounter warnings;
    file.setValue("a", 1);
    file.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, hangFence(30000)));
    file.setValue("b", 2);
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(file.flush());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QDir::toNativeSeparators(path))) << told.front().toStdString();

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file.hasPendingChanges(); }, hangFence(30000)));
    EXPECT_EQ(SettingsFile(path).value("b"), QVariant(qlonglong(2)));
    // Writing works again: said with an empty text.
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told.back().isEmpty());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeAll(folder, "not a folder");
    file.setValue("c", 3);
    file.sync();
    EXPECT_TRUE(QTest::qWaitFor([&] { return told.size() == 3 && !told.back().isEmpty(); }, hangFence(30000)));
}

// A cause of failed writes is logged once, however often the writes are tried again and however many
// stores of the process share the file; it is logged anew after a write worked.
TEST(SettingsFileTest, ACauseOfFailedWritesIsLoggedOnce) {
    TempHome home;
    const QString folder = home.file("blocked");
    const QString path = folder + "/Korvane.json";
    SettingsFile first(path);
    SettingsFile second(path);
    const auto failTimes = [&](int times) {
        for (int attempt = 0; attempt < times; ++attempt) {
            first.setValue("a", attempt);
            second.setValue("b", attempt);
            EXPECT_FALSE(first.flush());
            EXPECT_FALSE(second.flush());
        }
    };
    WarningCounter warnings;
    writeAll(folder, "not a folder");  // nothing can be made under it
    failTimes(3);
    EXPECT_EQ(WarningCounter::count, 1);
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(first.flush());
    EXPECT_TRUE(second.flush());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeAll(folder, "not a folder");
    failTimes(2);
    EXPECT_EQ(WarningCounter::count, 2);
}
