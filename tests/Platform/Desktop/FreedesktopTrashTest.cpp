/*
 * Moves real files to the trash as an ordinary user, in a forked child with its own mounts.
 * Folders and the second volume are set up as root, then the child drops to nobody and tries three
 * refusals and one success. The verdict travels as the exit code: 0 only at the very end, another
 * number for each kind of failure, with the message on stderr. Where the isolation cannot be had,
 * the test is skipped.
 */
#include "Platform/Desktop/FreedesktopTrash.h"

#include "Models/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

// Private mounts and another user need root and a kernel that allows new mount namespaces.
bool canIsolate() {
    if (::getuid() != 0) return false;
    // Tried in a child, because unshare would otherwise move the test process itself into a new
    // mount namespace.
    const pid_t child = ::fork();
    if (child == 0) _exit(::unshare(CLONE_NEWNS) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// _exit runs no destructors, so the child's copy of the parent's temporary folder object does not
// delete the folder; it does not flush either, hence the explicit flush.
[[noreturn]] void fail(int code, const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::fflush(stderr);
    _exit(code);
}

void require(bool ok, int code, const QString& what) {
    if (!ok) fail(code, what);
}

// Permissions are set explicitly because the umask cuts those of a new folder. A folder that could
// not be made shows up as a failed chown.
QString makeFolder(const QString& path, uid_t owner, QFile::Permissions permissions) {
    QDir().mkpath(path);
    QFile::setPermissions(path, permissions);
    if (::chown(QFile::encodeName(path).constData(), owner, owner) != 0) fail(2, "chown " + path);
    return path;
}

QString makeFile(const QString& path, uid_t owner) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("png") != 3) fail(2, "write " + path);
    file.close();
    if (::chown(QFile::encodeName(path).constData(), owner, owner) != 0) fail(2, "chown " + path);
    return path;
}

// Mode 0755: when root owns the folder, nobody can enter and read it but create nothing in it.
constexpr auto everyoneReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Runs in a child with its own mounts, as an ordinary user, from `root`/work (Qt's fallback place).
void trashScenarios(const QString& root) {
    require(::unshare(CLONE_NEWNS) == 0, 3, "unshare");
    // A new namespace still passes mounts on to its peers while / is shared; without this the
    // tmpfs would appear on the host.
    require(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, 3, "private mounts");
    // Another volume whose top folder the user cannot write: no .Trash-UID can be made there.
    const QString volume = makeFolder(root + "/volume", 0, everyoneReads);
    // The mount hides the folder made above along with its mode, so the mode is given again; tmpfs
    // would otherwise be writable by everyone.
    require(::mount("korvane-trash-test", QFile::encodeName(volume).constData(), "tmpfs", 0, "size=1m,mode=0755") == 0,
            3, "tmpfs");
    // Made after the mount, or the tmpfs would cover it.
    const QString onVolume = makeFile(makeFolder(volume + "/pictures", nobody, everyoneReads) + "/b.png", nobody);

    const QString home = makeFolder(root + "/home", nobody, everyoneReads);
    const QString readOnlyData = makeFolder(home + "/read-only-data", 0, everyoneReads);
    const QString lockedTrash =
        makeFolder(makeFolder(home + "/locked-data", nobody, everyoneReads) + "/Trash", 0, everyoneReads);
    const QString data = makeFolder(home + "/data", nobody, everyoneReads);
    const QString work = makeFolder(root + "/work", nobody, everyoneReads);
    const QString picture = makeFile(work + "/a.png", nobody);
    require(::chdir(QFile::encodeName(work).constData()) == 0, 2, "chdir");
    // Groups go first: once the user id is dropped, the process may no longer change them.
    require(::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0, 2, "drop to nobody");
    qputenv("HOME", QFile::encodeName(home));

    const auto nothingMisplaced = [&](int code) {
        require(QFileInfo::exists(picture) && QFileInfo::exists(onVolume), code, "a file left its folder");
        require(!QFileInfo::exists(work + "/files") && !QFileInfo::exists(work + "/info"), code,
                "a Trash was made in the working folder");
    };

    struct Refusal {
        QString dataHome;
        QString file;
        QString reason;
    };
    // In turn: Trash cannot be created, Trash exists but belongs to root, and Trash would be
    // usable but lies on another volume than the file. Dropping the last section turns
    // …/locked-data/Trash into …/locked-data.
    const Refusal refusals[] = {
        {readOnlyData, picture, L10n::text("无法建立回收站文件夹 %1$@", readOnlyData + "/Trash")},
        {lockedTrash.section('/', 0, -2), picture, L10n::text("回收站文件夹 %1$@ 不可写", lockedTrash)},
        {data, onVolume, L10n::text("回收站 %1$@ 与该文件不在同一个卷上", data + "/Trash")},
    };
    // Each refusal has its own ten: 10 moved after all, 11 wrong reason, 12 something misplaced,
    // then 20 to 22 and 30 to 32. Setup uses 2 and 3, the final move 50 to 53.
    int code = 10;
    for (const Refusal& refusal : refusals) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(refusal.dataHome));
        const auto result = FreedesktopTrash::moveToTrash(refusal.file);
        require(!result, code, "moved " + refusal.file + " with XDG_DATA_HOME " + refusal.dataHome);
        require(result.error() == refusal.reason, code + 1, "reason: " + result.error() + " / " + refusal.reason);
        nothingMisplaced(code + 2);
        code += 10;
    }

    // The same file goes to a writable home Trash on its volume, with its record.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    const auto moved = FreedesktopTrash::moveToTrash(picture);
    // The message is built even on success, so the error may be read only when there is no value.
    require(moved.has_value(), 50, moved ? QString() : moved.error());
    require(*moved == data + "/Trash/files/a.png" && QFileInfo::exists(*moved), 51, "landed at " + *moved);
    require(QFileInfo::exists(data + "/Trash/info/a.png.trashinfo"), 52, "no record");
    require(!QFileInfo::exists(picture), 53, "still in its folder");
    _exit(0);
}

}  // namespace

TEST(FreedesktopTrashTest, FileReachesARealTrashOrStaysWithTheReason) {
    if (!canIsolate()) GTEST_SKIP() << "needs root and private mount namespaces";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // QTemporaryDir makes its folder for the owner alone; nobody must be able to pass through it.
    QFile::setPermissions(root.path(), everyoneReads);
    // The fast style forks right here, so the child works in this same temporary folder instead of
    // running the test again from its start.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(trashScenarios(root.path()), ::testing::ExitedWithCode(0), "");
}
