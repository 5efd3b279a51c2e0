/*
 * Builds the information card's rows from metadata that is already read, with file facts and
 * camera facts in separate calls. fileRows returns at least the file size and folder rows, while
 * the others depend on what is present. Rows appear in the order they are appended, so moving a
 * push_back reorders the result.
 */
#include "Models/Browse/BrowseInfoRows.h"

#include "Models/Browse/BrowseFileItem.h"
#include "Models/ByteCountText.h"
#include "Models/L10n.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace BrowseInfoRows {

QString formatDate(const QDateTime& date) { return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

std::vector<Row> fileRows(const BrowseImageMetadata& m, const QUrl& itemURL) {
    std::vector<Row> rows;
    if (m.pixelWidth >= 1 && m.pixelHeight >= 1) {
        QString size = QString::number(m.pixelWidth) + QStringLiteral(" × ") + QString::number(m.pixelHeight) +
                       QStringLiteral(" px");
        // The frame count is part of the dimensions text, so an animated picture without known
        // dimensions shows no frame count.
        if (m.isAnimated) size += L10n::text(QStringLiteral(" · %1$@ 帧"), QString::number(m.frameCount));
        rows.push_back({L10n::text(QStringLiteral("尺寸")), size});
    }
    rows.push_back({L10n::text(QStringLiteral("文件大小")), ByteCountText::fileSize(m.fileSize)});
    // Bit depth and alpha are appended to the profile, as in "sRGB 8-bit · Alpha". Without a
    // profile, alpha gets its own row and the bit depth is not shown.
    if (m.colorProfile) {
        QString value = *m.colorProfile;
        if (m.bitDepth) value += u' ' + QString::number(*m.bitDepth) + QStringLiteral("-bit");
        if (m.hasAlpha) value += QStringLiteral(" · Alpha");
        rows.push_back({L10n::text(QStringLiteral("色彩")), value});
    } else if (m.hasAlpha) {
        rows.push_back({L10n::text(QStringLiteral("透明通道")), L10n::text(QStringLiteral("包含 Alpha"))});
    }
    // browseDistantPast stands in for a missing date, so it is left out instead of being shown as
    // a date in year 1.
    if (m.modifiedDate.isValid() && m.modifiedDate != browseDistantPast()) {
        rows.push_back({L10n::text(QStringLiteral("修改时间")), formatDate(m.modifiedDate)});
    }
    // Only the name of the holding folder is shown: /a/b/c.png gives "b".
    rows.push_back({L10n::text(QStringLiteral("所在位置")), QFileInfo(itemURL.toLocalFile()).dir().dirName()});
    return rows;
}

std::vector<Row> cameraRows(const BrowseImageMetadata& m) {
    std::vector<Row> rows;
    if (m.cameraModel) rows.push_back({L10n::text(QStringLiteral("设备")), *m.cameraModel});
    if (m.lensModel) rows.push_back({L10n::text(QStringLiteral("镜头")), *m.lensModel});
    QStringList exposure;
    // The pointers avoid copying the optionals. Absent parts are skipped before the join, so
    // aperture and ISO alone give two texts with one separator between them.
    for (const std::optional<QString>* part : {&m.focalLength, &m.aperture, &m.shutterSpeed, &m.iso}) {
        if (*part) exposure << **part;
    }
    if (!exposure.isEmpty()) rows.push_back({L10n::text(QStringLiteral("曝光")), exposure.join(QStringLiteral(" · "))});
    if (m.dateTimeOriginal) rows.push_back({L10n::text(QStringLiteral("拍摄时间")), *m.dateTimeOriginal});
    return rows;
}

}  // namespace BrowseInfoRows
