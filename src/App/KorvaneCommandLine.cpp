/*
 * Sorts a command line into run, print or refuse, and tells whether a display can be reached. The
 * argument scan goes left to right and the first argument that decides ends it; if none does, the
 * default outcome means run. The display check stands apart, since main needs it only once this
 * process is to run the application itself.
 */
#include "App/KorvaneCommandLine.h"

#include "Models/AppBuildInfo.h"
#include "Models/AppIdentity.h"
#include "Models/L10n.h"
#include "Platform/X11/XcbConnection.h"

#include <QDir>
#include <QFileInfo>

namespace KorvaneCommandLine {
namespace {

// Qt's own options that a session manager or a user may pass; each takes the next argument.
const QStringList qtOptionsWithValue{QStringLiteral("-platform"), QStringLiteral("-session"), QStringLiteral("-style"),
                                     QStringLiteral("-stylesheet")};

// Falls back for an empty list and for a first argument without a file name, so messages have a
// name to show.
QString programName(const QStringList& arguments) {
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("korvane") : name;
}

QString helpText(const QString& program) {
    // Padding to 12 columns lines up the descriptions: "-h, --help" has 10 characters and gets two
    // spaces, then the fixed two.
    const auto line = [](const char* option, const char* key) {
        return QStringLiteral("  ") + QString::fromLatin1(option).leftJustified(12) + QStringLiteral("  ") +
               L10n::text(QString::fromUtf8(key)) + u'\n';
    };
    return L10n::text(QStringLiteral("用法：%1$@ [选项] [文件或文件夹…]"), program) + u'\n' +
           L10n::text(QStringLiteral("截屏、标注与看图。给出的文件和文件夹在正在运行的 Korvane 中打开。")) +
           QStringLiteral("\n\n") + L10n::text(QStringLiteral("选项：")) + u'\n' +
           line("-h, --help", "显示此帮助并退出") + line("--version", "显示版本并退出");
}

QString versionText() {
    const AppBuildInfo info = AppBuildInfo::current();
    return QStringLiteral("Korvane ") + info.shortVersion + QStringLiteral(" (") + info.buildNumber +
           QStringLiteral(") ") + info.gitCommit + u'\n';
}

}  // namespace

Outcome read(const QStringList& arguments, const QString& workingDirectory) {
    const QString program = programName(arguments);
    const QDir base(workingDirectory);
    // Order matters: "--help --bogus" prints the help, "--bogus --help" is refused with status 2.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            return {Action::printHelp, helpText(program), 0};
        }
        if (argument == QStringLiteral("--version")) return {Action::printVersion, versionText(), 0};
        if (argument == QLatin1String(AppIdentity::autostartArgument)) continue;
        // The value is skipped too, or "offscreen" after "-platform" would be looked up as a file.
        // With no value left, the loop just ends.
        if (qtOptionsWithValue.contains(argument)) {
            ++i;
            continue;
        }
        if (argument.startsWith(u'-')) {
            return {Action::refuse,
                    L10n::text(QStringLiteral("%1$@：未知选项“%2$@”"), program, argument) + u'\n' +
                        L10n::text(QStringLiteral("运行“%1$@ --help”查看用法。"), program) + u'\n',
                    2};
        }
        // An empty argument passes, as argumentURLs ignores it later.
        if (!argument.isEmpty() && !QFileInfo::exists(base.absoluteFilePath(argument))) {
            return {Action::refuse,
                    L10n::text(QStringLiteral("%1$@：没有这个文件或文件夹：%2$@"), program, argument) + u'\n', 1};
        }
    }
    return {};
}

bool hasDisplay(const QStringList& arguments) {
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // The option overrides the environment variable. Index 0 is the program, so a match there does
    // not count.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("-platform")); at > 0 && at + 1 < arguments.size()) {
        platform = arguments[at + 1];
    }
    // Empty counts as X11, and the prefix test also covers "xcb" followed by parameters.
    if (!platform.isEmpty() && !platform.startsWith(QStringLiteral("xcb"))) return true;
    return XcbConnection::open() != nullptr;
}

QString noDisplayMessage(const QString& program) {
    const QString display = qEnvironmentVariable("DISPLAY");
    return L10n::text(QStringLiteral("%1$@：无法连接 X 显示服务器（DISPLAY=%2$@）；Korvane 需要 X11 会话。"),
                      program.isEmpty() ? QStringLiteral("korvane") : QFileInfo(program).fileName(),
                      display.isEmpty() ? QStringLiteral("—") : display) +
           u'\n';
}

}  // namespace KorvaneCommandLine
