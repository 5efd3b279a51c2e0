#include "support/XTools.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QThread>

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

QString xdotool(const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool finished = process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit;
    if (exitCode) *exitCode = finished ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return condition();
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

}  // namespace XTools
