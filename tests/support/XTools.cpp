#include "support/XTools.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QThread>

#include <cstring>

namespace XTools {

namespace {

// Records whether a pointer event at one global position has reached the application.
class PointerWatch final : public QObject {
public:
    explicit PointerWatch(QPoint target) : target_(target) { qApp->installEventFilter(this); }
    ~PointerWatch() override { qApp->removeEventFilter(this); }
    bool arrived() const { return arrived_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::HoverMove:
            if (static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint() == target_) arrived_ = true;
            break;
        default: break;
        }
        return false;
    }

private:
    QPoint target_;
    bool arrived_ = false;
};

}  // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return condition();
}

// Runs a program to its end while this process keeps answering its X events: xdotool's input may
// have to reach our own windows before it returns. -1 when it did not run to the end.
int finish(QProcess& process, const QString& program, const QStringList& arguments) {
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return -1;
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray output(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    const int code = finish(process, program, arguments);
    if (exitCode) *exitCode = code;
    return process.readAllStandardOutput();
}

QString xdotool(const QStringList& arguments, int* exitCode) {
    return QString::fromLocal8Bit(output(QStringLiteral("xdotool"), arguments, exitCode)).trimmed();
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    return finish(process, program, arguments) == 0;
}

bool pressUntil(const QString& keys, const std::function<bool()>& happened, int timeoutMs) {
    return waitUntil(
        [&] {
        xdotool({QStringLiteral("key"), keys});
        return waitUntil(happened, 4000);
        },
        timeoutMs);
}

bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), std::size_t(x.width()) * 4) != 0) return false;
    }
    return true;
}

bool movePointer(QPoint global) {
    // Already there: X reports no motion, and Qt knows the position.
    if (QCursor::pos() == global) return true;
    const PointerWatch watch(global);
    int exitCode = 0;
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y())},
            &exitCode);
    return exitCode == 0 && waitUntil([&] { return watch.arrived(); });
}

bool leftButton(bool down) {
    int exitCode = 0;
    xdotool({down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QStringLiteral("1")}, &exitCode);
    return exitCode == 0 &&
           waitUntil([down] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) == down; });
}

bool click() { return leftButton(true) && leftButton(false); }

}  // namespace XTools
