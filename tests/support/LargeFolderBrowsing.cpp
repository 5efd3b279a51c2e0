/*
 * Builds a picture folder out of a few encoded images and drives a window through it with
 * synthetic keys and wheel clicks. The folder is filled in the constructor, which sets its
 * validity flag only after the last link is made. Browsing sends one burst of input at a time,
 * runs the caller's check after it and stops at the first check that fails.
 */
#include "support/LargeFolderBrowsing.h"

#include "support/XTools.h"

#include <QColor>
#include <QFile>
#include <QImage>

#include <unistd.h>

namespace {

QString sourceName(int index) { return QStringLiteral("%1.jpg").arg(index); }

}  // namespace

LargeFolder::LargeFolder() {
    if (!pictures_.isValid() || !sources_.isValid()) return;
    for (int i = 0; i < 20; ++i) {
        QImage image(800, 600, QImage::Format_RGB32);
        // Hues 18 degrees apart run from 0 to 342, so none of the 20 repeats.
        image.fill(QColor::fromHsv(i * 18, 160, 220));
        if (!image.save(sources_.filePath(sourceName(i)), "JPEG", 85)) return;
    }
    for (int i = 0; i < pictureCount; ++i) {
        const QByteArray from = QFile::encodeName(sources_.filePath(sourceName(i % 20)));
        const QByteArray to =
            QFile::encodeName(pictures_.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QChar('0'))));
        // IMG_00023.jpg becomes another name for 3.jpg (23 % 20). Hard links need both folders on
        // one file system; otherwise link() fails and the folder stays invalid.
        if (::link(from.constData(), to.constData()) != 0) return;
    }
    valid_ = true;
}

bool browseThrough(const KorvaneInstance::Window& window, const std::function<bool()>& handled, std::string* failed) {
    using XTools::xdotool;
    const QRect area = window.geometry;
    const auto keys = [&](const QStringList& names) {
        // --sync waits until the window is active, so the keys that follow reach it and not the
        // window active before.
        xdotool(QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window.id,
                            QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} +
                names);
    };
    const auto step = [&](const char* name) {
        if (handled()) return true;
        if (failed) *failed = name;
        return false;
    };
    keys({QStringLiteral("End"), QStringLiteral("Home")});
    if (!step("End and Home while listing")) return false;
    keys({QStringLiteral("End"), QStringLiteral("Home"), QStringLiteral("End")});
    if (!step("End, Home and End")) return false;
    // Wheel clicks go to the window under the pointer, so it is moved there first.
    xdotool(
        {QStringLiteral("mousemove"), QString::number(area.center().x() + 100), QString::number(area.center().y())});
    // X reports the wheel as buttons 4 (up) and 5 (down). Up comes first because the step before
    // ended at End. 60 clicks 15 ms apart take about 0.9 s each way.
    for (const QString& button : {QStringLiteral("4"), QStringLiteral("5")}) {
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("60"), QStringLiteral("--delay"),
                 QStringLiteral("15"), button});
    }
    if (!step("the wheel")) return false;
    keys({QStringLiteral("Home"), QStringLiteral("Page_Down"), QStringLiteral("Page_Down"), QStringLiteral("End")});
    return step("Home, two pages down and End");
}
