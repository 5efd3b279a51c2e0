/*
 * Checks how launches of the program find one another: the first takes a lock and becomes the
 * instance, a later one leaves its files as a JSON request in the instance folder and waits until
 * that is taken. Some tests call KorvaneLauncher in this process, others start the real binary. In
 * many of them this process plays the running instance: holdInstanceLock takes the lock in the
 * shared data home, and drainAll takes what launches leave there. Tests in which the binary itself
 * must become the instance use a home of their own. Tests on the shared home count requests, so
 * one left behind would upset the next.
 */
#include "App/KorvaneLauncher.h"
#include "support/HangFence.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <functional>

namespace {

// The launcher computes its directory once per process, so this test program uses one data home.
QString dataHome() {
    // Static, so the folder lasts until the process ends and is then removed with what the
    // launches left in it.
    static QTemporaryDir home;
    // Sets the variable once, on the first call. A test must therefore call dataHome, directly or
    // through holdInstanceLock, before the launcher first works out its directory; otherwise it
    // would get the user's real one.
    static const bool set = [] { return qputenv("XDG_DATA_HOME", home.path().toLocal8Bit()); }();
    (void)set;
    return home.path();
}

// Names of the waiting requests. The lock file in the same folder matches neither pattern, so a
// folder holding just the lock counts as empty.
QStringList requestFiles(const QString& directory) {
    return QDir(directory).entryList({QStringLiteral("*.json"), QStringLiteral("*.JSON")}, QDir::Files);
}

struct Launch {
    int exitCode = -1;
    // False when the deadline passed and the process was killed; exitCode then says nothing about
    // the program.
    bool finished = false;
    QString output;
    QString errors;
};

// Starts the binary and blocks until it ends. This process takes no requests meanwhile, so a
// launch that forwards to this process would sit here until the deadline; use runKorvaneTaken for
// that. Forwarding to an instance in another process works.
Launch runKorvane(const QStringList& arguments, const QString& workingDirectory, const QString& home = dataHome(),
                  const std::function<void(QProcessEnvironment&)>& adjust = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The data home decides which instance folder, and so which running instance, the launch
    // meets.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
    // English messages, whatever the machine's language.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    // LANGUAGE can outrank LC_ALL when translations are chosen, so setting LC_ALL alone would not
    // be enough.
    environment.remove(QStringLiteral("LANGUAGE"));
    // Runs after the settings above, so a test can override or remove any of them.
    if (adjust) adjust(environment);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(KORVANE_BINARY), arguments);
    Launch launch;
    // A generous deadline: starting the program takes seconds on a busy machine.
    launch.finished = process.waitForFinished(60000);
    if (!launch.finished) process.kill();
    launch.exitCode = process.exitCode();
    launch.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    launch.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return launch;
}

QList<QList<QUrl>> drainAll();

// Runs Korvane as a second launch while this process, as the running instance, takes what it forwards:
// a second launch waits until its request is taken.
Launch runKorvaneTaken(const QStringList& arguments, const QString& workingDirectory,
                       QList<QList<QUrl>>* received = nullptr) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(KORVANE_BINARY), arguments);
    Launch launch;
    // Waiting and draining must alternate: the launch waits for this process to take its request,
    // so one long wait here would leave both waiting for each other. The drain also runs once
    // after the pass in which the launch ended, so a last request is not missed.
    for (const QDeadlineTimer deadline(hangFence(60000)); !launch.finished && !deadline.hasExpired();) {
        launch.finished = process.waitForFinished(20);
        const auto taken = drainAll();
        // Adds one entry per request, so a request without files still counts: one empty launch
        // gives a list holding one empty list.
        if (received) received->append(taken);
    }
    if (!launch.finished) process.kill();
    launch.exitCode = process.exitCode();
    launch.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    launch.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return launch;
}

// Holds the instance lock in this test process, as the running instance would.
// Taken once: the lock is held by its descriptor until the process ends.
void holdInstanceLock() {
    // The result is remembered, so if the lock could not be taken, every later test that calls
    // this fails here too.
    static const bool held = [] {
        dataHome();
        // The folder has to exist with the right permissions before the lock can be made in it. An
        // answer without an error is not enough either: the result must be `acquired`, as the lock
        // may be held elsewhere.
        const auto lock = KorvaneLauncher::prepareInstanceDirectory() ? KorvaneLauncher::acquireInstanceLock()
                                                                      : std::unexpected(QString());
        return lock && *lock == KorvaneLauncher::LockResult::acquired;
    }();
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void
    // and not the result.
    ASSERT_TRUE(held);
}

QList<QList<QUrl>> drainAll() {
    QList<QList<QUrl>> received;
    // The launcher hands over the requests already waiting during this call, so `received` is
    // complete without an event loop.
    EXPECT_TRUE(KorvaneLauncher::listen([&](const QList<QUrl>& urls) { received.append(urls); }));
    // Detaches the handler, which refers to the local `received` and must not be called after this
    // function returns.
    KorvaneLauncher::listen({});
    return received;
}

}  // namespace

TEST(KorvaneLauncherTest, InstanceDirectoryIsPrivate) {
    dataHome();
    ASSERT_TRUE(KorvaneLauncher::prepareInstanceDirectory());
    const QByteArray path = QFile::encodeName(KorvaneLauncher::instanceDirectory());
    struct stat info {};
    // The mask leaves the permission bits and drops the file type that st_mode also carries.
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ::chmod(path.constData(), 0755);
    // A folder that others can read is refused, not quietly repaired.
    EXPECT_FALSE(KorvaneLauncher::prepareInstanceDirectory());
    ::chmod(path.constData(), 0700);
    // Shows that the mode alone caused the refusal, and leaves the folder usable for the tests
    // that take the lock later.
    EXPECT_TRUE(KorvaneLauncher::prepareInstanceDirectory());
}

TEST(KorvaneLauncherTest, ArgumentURLsKeepExistingPathsInOrder) {
    QTemporaryDir work;
    QFile(work.filePath(QStringLiteral("a.png"))).open(QIODevice::WriteOnly);
    QFile(work.filePath(QStringLiteral("-b.png"))).open(QIODevice::WriteOnly);
    QDir(work.path()).mkdir(QStringLiteral("folder"));
    // The file -b.png exists, so its absence from the result shows that a leading dash marks an
    // option. The other arguments cover a path to be normalised, a missing file, a folder and a
    // file named twice.
    const QList<QUrl> urls = KorvaneLauncher::argumentURLs(
        {QStringLiteral("korvane"), QStringLiteral("-b.png"), QStringLiteral("./folder/../a.png"),
         QStringLiteral("missing.png"), QStringLiteral("folder"), QStringLiteral("a.png")},
        work.path());
    // ./folder/../a.png becomes a.png, missing.png is dropped, and the second a.png stays:
    // duplicates are kept and the order is that of the arguments.
    const QList<QUrl> expected{QUrl::fromLocalFile(work.filePath(QStringLiteral("a.png"))),
                               QUrl::fromLocalFile(work.filePath(QStringLiteral("folder"))),
                               QUrl::fromLocalFile(work.filePath(QStringLiteral("a.png")))};
    EXPECT_EQ(urls, expected);
}

TEST(KorvaneLauncherTest, SecondLaunchForwardsItsFilesAndExits) {
    holdInstanceLock();
    QTemporaryDir work;
    QFile(work.filePath(QStringLiteral("a.png"))).open(QIODevice::WriteOnly);
    QDir(work.path()).mkdir(QStringLiteral("folder"));

    // Started by hand and not through runKorvaneTaken, because the request file must be seen while
    // the launch still waits.
    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome());
    launch.setProcessEnvironment(environment);
    launch.setWorkingDirectory(work.path());
    launch.start(QStringLiteral(KORVANE_BINARY),
                 {QStringLiteral("a.png"), QStringLiteral("./folder"), QStringLiteral("--autostart")});
    ASSERT_TRUE(launch.waitForStarted(60000));
    QStringList requests;
    // If the launch ends early the loop stops with an empty list, and the count below fails at
    // once instead of after the full deadline.
    for (const QDeadlineTimer deadline(hangFence(60000)); requests.isEmpty() && !deadline.hasExpired();) {
        if (launch.waitForFinished(20)) break;  // never before its request is taken
        requests = requestFiles(KorvaneLauncher::instanceDirectory());
    }
    ASSERT_EQ(requests.size(), 1);
    // The name is an upper-case UUID without braces, with a lower-case suffix.
    EXPECT_TRUE(requests.front().contains(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json$"))));
    EXPECT_EQ(launch.state(), QProcess::Running);  // waiting for the instance to take it

    // Taking the request is what lets the launch end, so this must come before the wait for its
    // exit.
    const auto received = drainAll();
    ASSERT_EQ(received.size(), 1);
    // Relative arguments are resolved against the launch's working directory, which differs from
    // this process's, and --autostart is not passed on as a file.
    EXPECT_EQ(received.front(), (QList<QUrl>{QUrl::fromLocalFile(work.filePath(QStringLiteral("a.png"))),
                                             QUrl::fromLocalFile(work.filePath(QStringLiteral("folder")))}));
    EXPECT_TRUE(requestFiles(KorvaneLauncher::instanceDirectory()).isEmpty());
    ASSERT_TRUE(launch.waitForFinished(60000));
    EXPECT_EQ(launch.exitCode(), 0);
}

// A request larger than the instance reads is refused where the user sees it, and nothing is written.
TEST(KorvaneLauncherTest, RequestTooLargeForTheInstanceIsRefusedByTheForwarder) {
    holdInstanceLock();
    QList<QUrl> urls;
    // The URLs alone come to nearly 1.9 million characters: 30000 of them are 47 long, the rest
    // slightly shorter.
    for (int i = 0; i < 40000; ++i)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/home/user/Pictures/screenshot-%1.png").arg(i)));
    const auto forwarded = KorvaneLauncher::forward(urls);
    ASSERT_FALSE(forwarded);
    EXPECT_TRUE(forwarded.error().contains(QStringLiteral("40000"))) << forwarded.error().toStdString();
    EXPECT_TRUE(requestFiles(KorvaneLauncher::instanceDirectory()).isEmpty());
    // The first 1000 URLs, about 45 thousand characters, fit. This shows that the size was
    // refused, not the kind of path.
    const auto waiting = KorvaneLauncher::forward(urls.mid(0, 1000));
    ASSERT_TRUE(waiting);
    // Drained while the result of forward is still in scope, since a request that nobody holds
    // would be deleted unread. It also empties the folder for the next test.
    EXPECT_EQ(drainAll().size(), 1);
}

TEST(KorvaneLauncherTest, EmptyLaunchForwardsEmptyListButLoginLaunchWritesNothing) {
    holdInstanceLock();
    QTemporaryDir work;
    // The blocking runKorvane will do here: a login launch without files forwards nothing and so
    // has nothing to wait for.
    ASSERT_EQ(runKorvane({QStringLiteral("--autostart")}, work.path()).exitCode, 0);
    EXPECT_TRUE(requestFiles(KorvaneLauncher::instanceDirectory()).isEmpty());

    QList<QList<QUrl>> received;
    ASSERT_EQ(runKorvaneTaken({}, work.path(), &received).exitCode, 0);
    // One request with no files in it, which is different from no request at all.
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received.front().isEmpty());

    QFile(work.filePath(QStringLiteral("a.png"))).open(QIODevice::WriteOnly);
    // runKorvaneTaken appends, so the earlier request would be counted again.
    received.clear();
    ASSERT_EQ(
        runKorvaneTaken({QStringLiteral("--autostart"), QStringLiteral("a.png")}, work.path(), &received).exitCode, 0);
    // With a file named, even a login launch forwards.
    EXPECT_EQ(received.size(), 1);
}

// Hostile files are dropped without blocking the request after them; a valid request whose writer is
// gone (nobody holds it) is stale and deleted unread.
TEST(KorvaneLauncherTest, HostileAndStaleRequestFilesAreDroppedAndDoNotBlockOthers) {
    holdInstanceLock();
    const QDir directory(KorvaneLauncher::instanceDirectory());
    const auto write = [&](const QString& name, const QByteArray& contents) {
        QFile file(directory.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    write(QStringLiteral("1-bad.json"), "not json");
    // Valid JSON, but an object where a list is expected.
    write(QStringLiteral("2-object.json"), R"({"a": 1})");
    write(QStringLiteral("3-remote.json"), R"(["https:\/\/example.com\/x.png"])");
    // Ten bytes over the limit.
    write(QStringLiteral("4-huge.json"), QByteArray(KorvaneLauncher::maxRequestFileSize + 10, ' '));
    // Its content would be accepted; the upper-case suffix is what keeps it from being a request.
    write(QStringLiteral("5-UPPER.JSON"), R"(["file:///tmp"])");
    write(QStringLiteral("6-good.json"), R"(["file:\/\/\/tmp\/a%20b.png"])");
    // A symbolic link in the folder is dropped like the other bad entries and yields no request.
    QFile::link(QStringLiteral("/etc/hostname"), directory.filePath(QStringLiteral("7-link.json")));
    // Well formed like the good one, but nobody holds a lock on it.
    write(QStringLiteral("8-stale.json"), R"(["file:\/\/\/tmp\/left.png"])");
    // The good request's writer waits for it, holding it as a second launch does.
    QFile good(directory.filePath(QStringLiteral("6-good.json")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // flock locks belong to the open file, not to the process, so the launcher sees this one as
    // foreign although it runs in the same process. `good` must stay open until the drain is over,
    // as closing it gives up the lock.
    ASSERT_EQ(::flock(good.handle(), LOCK_EX | LOCK_NB), 0);

    const auto received = drainAll();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.png"))});
    // The rejected files are gone, while a file that does not count as a request is left alone.
    EXPECT_EQ(requestFiles(directory.path()), QStringList{QStringLiteral("5-UPPER.JSON")});
    // The launcher leaves this file, and requestFiles lists it, so later tests would find the
    // folder not empty.
    QFile::remove(directory.filePath(QStringLiteral("5-UPPER.JSON")));
}

// While quitting, the instance takes no request: it waits, and is taken once a cancelled quit lets
// requests in again.
TEST(KorvaneLauncherTest, AQuittingInstanceLeavesRequestsWaiting) {
    holdInstanceLock();
    QList<QList<QUrl>> received;
    ASSERT_TRUE(KorvaneLauncher::listen([&](const QList<QUrl>& urls) { received.append(urls); }));
    // Accepting and listening are state of the whole process, so they are put back even when an
    // ASSERT returns early. The guard is declared after `received` and so runs before it is
    // destroyed; switching requests on again may still call the handler.
    const auto restore = qScopeGuard([] {
        KorvaneLauncher::setAcceptingRequests(true);
        KorvaneLauncher::listen({});
    });
    KorvaneLauncher::setAcceptingRequests(false);
    const auto waiting = KorvaneLauncher::forward({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    ASSERT_TRUE(waiting);
    // Even when told outright to drain, the launcher hands over nothing and keeps the file.
    KorvaneLauncher::drain();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(requestFiles(KorvaneLauncher::instanceDirectory()).size(), 1);

    KorvaneLauncher::setAcceptingRequests(true);
    // No drain stands between: letting requests in again delivers the waiting one before the call
    // returns.
    EXPECT_EQ(received, (QList<QList<QUrl>>{{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))}}));
    EXPECT_TRUE(requestFiles(KorvaneLauncher::instanceDirectory()).isEmpty());
}

// Launched again while the running instance is quitting (it holds the lock and takes nothing), the new
// launch neither exits nor hands its request over: once the old instance ends it withdraws the
// request and becomes the instance itself, which takes the next launch's request. A stale request
// left in the folder is deleted, never opened.
TEST(KorvaneLauncherTest, ALaunchDuringAQuitStartsKorvaneOnceTheOldInstanceEnds) {
    QTemporaryDir home;
    QTemporaryDir work;
    QFile(work.filePath(QStringLiteral("a.png"))).open(QIODevice::WriteOnly);
    const QString instanceDirectory = home.path() + QStringLiteral("/org.korvane.Korvane/Instance");
    ASSERT_TRUE(QDir().mkpath(instanceDirectory));
    // mkpath leaves the mode to the umask, and a folder open to others would be refused by the
    // launch.
    ASSERT_TRUE(QFile::setPermissions(instanceDirectory,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QFile stale(instanceDirectory + QStringLiteral("/0-STALE.json"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(R"(["file:\/\/\/tmp\/left.png"])");
    stale.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    // This launch goes on to become a full instance, which must not depend on a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The quitting instance: holds the lock until its input closes, takes no request.
    QProcess quitting;
    // flock keeps the lock for as long as its command runs. The command reports that the lock is
    // held, then becomes cat, which lasts until its input is closed.
    quitting.start(QStringLiteral("flock"), {QStringLiteral("-x"), instanceDirectory + QStringLiteral("/lock"),
                                             QStringLiteral("-c"), QStringLiteral("echo held; exec cat")});
    // Without this wait the launch could get the lock first and become the instance straight away.
    ASSERT_TRUE(quitting.waitForReadyRead(30000));
    ASSERT_EQ(quitting.readAllStandardOutput(), "held\n");

    QProcess launch;
    launch.setProcessEnvironment(environment);
    launch.setWorkingDirectory(work.path());
    launch.start(QStringLiteral(KORVANE_BINARY), {QStringLiteral("a.png")});
    ASSERT_TRUE(launch.waitForStarted(60000));
    // Leaves out the planted file, so the count does not depend on whether that has been deleted
    // yet.
    const auto ownRequests = [&] {
        QStringList names = requestFiles(instanceDirectory);
        names.removeAll(QStringLiteral("0-STALE.json"));
        return names;
    };
    for (const QDeadlineTimer deadline(hangFence(60000)); ownRequests().isEmpty() && !deadline.hasExpired();) {
        if (launch.waitForFinished(20)) break;
    }
    ASSERT_EQ(ownRequests().size(), 1);
    EXPECT_EQ(launch.state(), QProcess::Running);

    // The old instance ends: the waiting launch takes over.
    quitting.closeWriteChannel();
    ASSERT_TRUE(quitting.waitForFinished(30000));
    // An empty folder means both that the launch withdrew its own request and that the stale one
    // is gone.
    for (const QDeadlineTimer deadline(hangFence(60000));
         !requestFiles(instanceDirectory).isEmpty() && !deadline.hasExpired();) {
        if (launch.waitForFinished(20)) break;
    }
    EXPECT_TRUE(requestFiles(instanceDirectory).isEmpty());
    ASSERT_EQ(launch.state(), QProcess::Running) << launch.readAllStandardError().toStdString();

    // It is the instance now: another launch's request is taken and that launch ends at once.
    const Launch next = runKorvane({}, work.path(), home.path());
    EXPECT_TRUE(next.finished);
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_EQ(launch.state(), QProcess::Running);
    launch.kill();
    launch.waitForFinished(5000);
}

TEST(KorvaneLauncherTest, RacingLaunchesLeaveOneInstance) {
    QTemporaryDir home;
    QTemporaryDir work;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first, second;
    for (QProcess* process : {&first, &second}) {
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(work.path());
        process->start(QStringLiteral(KORVANE_BINARY), {});
    }
    // One process forwards and exits at once; the other keeps running and consumes the request.
    QProcess* forwarder = nullptr;
    // Which of the two wins the lock is left open, so both are polled in turn and the one that
    // ends is the forwarder. Had both ended, the check that the other still runs would fail.
    for (const QDeadlineTimer deadline(hangFence(60000)); !forwarder && !deadline.hasExpired();) {
        for (QProcess* process : {&first, &second}) {
            if (process->waitForFinished(25)) forwarder = process;
        }
    }
    ASSERT_NE(forwarder, nullptr);
    EXPECT_EQ(forwarder->exitCode(), 0);
    QProcess* instance = forwarder == &first ? &second : &first;
    EXPECT_EQ(instance->state(), QProcess::Running);
    const QString instanceDirectory = home.path() + QStringLiteral("/org.korvane.Korvane/Instance");
    for (const QDeadlineTimer deadline(hangFence(60000));
         !requestFiles(instanceDirectory).isEmpty() && !deadline.hasExpired();)
        QThread::msleep(50);
    EXPECT_TRUE(requestFiles(instanceDirectory).isEmpty());
    instance->kill();
    instance->waitForFinished(5000);
}

// Help, version and mistakes answer at once and never reach the running instance.
TEST(KorvaneLauncherTest, CommandLineAnswersWithoutReachingTheInstance) {
    holdInstanceLock();
    QTemporaryDir work;
    QFile(work.filePath(QStringLiteral("a.png"))).open(QIODevice::WriteOnly);
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* output;  // a line the standard output holds; empty: none
        const char* errors;  // the same for standard error
    };
    // Help wins even with a file named. An unknown option gives status 2 and a missing path status
    // 1, and in both cases the existing a.png beside it is not forwarded either.
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage: korvane [options] [files or folders", ""},
        {{QStringLiteral("a.png"), QStringLiteral("-h")}, 0, "--version", ""},
        {{QStringLiteral("--version")}, 0, "Korvane 0.", ""},
        {{QStringLiteral("--bogus")}, 2, "", "korvane: unknown option '--bogus'\nTry 'korvane --help'"},
        {{QStringLiteral("a.png"), QStringLiteral("-x")}, 2, "", "unknown option '-x'"},
        {{QStringLiteral("a.png"), QStringLiteral("missing.png")},
         1,
         "",
         "korvane: no such file or folder: missing.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // No case should forward. One that did would wait for this process, run into the deadline
        // and show up as not finished.
        const Launch launch = runKorvane(c.arguments, work.path());
        ASSERT_TRUE(launch.finished);
        EXPECT_EQ(launch.exitCode, c.exitCode);
        // A case that names no text demands an empty stream, so a message on the wrong one fails
        // too.
        EXPECT_TRUE(*c.output ? launch.output.contains(QString::fromUtf8(c.output)) : launch.output.isEmpty())
            << launch.output.toStdString();
        EXPECT_TRUE(*c.errors ? launch.errors.contains(QString::fromUtf8(c.errors)) : launch.errors.isEmpty())
            << launch.errors.toStdString();
        EXPECT_TRUE(requestFiles(KorvaneLauncher::instanceDirectory()).isEmpty());
    }
}

// Without an X server the first instance says so in one line instead of letting Qt abort.
TEST(KorvaneLauncherTest, NoDisplayIsOneLineAndStatusOne) {
    // A fresh home, where nobody holds the lock: in the shared one the launch might find an
    // instance and forward instead of opening a display.
    QTemporaryDir home;
    QTemporaryDir work;
    const Launch launch = runKorvane({}, work.path(), home.path(), [](QProcessEnvironment& environment) {
        environment.remove(QStringLiteral("DISPLAY"));
        // A platform set for the test run, such as offscreen, would let the program start without
        // any display.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    });
    ASSERT_TRUE(launch.finished);
    EXPECT_EQ(launch.exitCode, 1);
    // Compared as a whole, so an extra line from Qt would fail. The dash stands where the value of
    // the unset DISPLAY would be.
    EXPECT_EQ(launch.errors,
              QStringLiteral("korvane: cannot open the X display (DISPLAY=—); Korvane needs an X11 session.\n"));
    EXPECT_TRUE(launch.output.isEmpty());
}
