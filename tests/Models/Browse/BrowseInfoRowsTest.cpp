/*
 * Checks how image metadata turns into labelled text rows: which rows appear, in what order, and
 * how their values read. Each file-row case starts from one base record, alters a few fields
 * through a lambda and compares the whole label list, so a missing, extra or misplaced row fails.
 * Values are then read by position, which makes sense only while the labels match. Camera rows are
 * checked on one record that is filled in steps.
 */
#include "Models/Browse/BrowseInfoRows.h"

#include "Models/Browse/BrowseFileItem.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = std::vector<BrowseInfoRows::Row>;

// The Location row is expected to show just the parent folder's name, Trips, not the full path.
const QUrl picture = QUrl::fromLocalFile(QStringLiteral("/home/me/Trips/photo.jpg"));

BrowseImageMetadata base() {
    BrowseImageMetadata m;
    m.pixelWidth = 480;
    m.pixelHeight = 270;
    m.fileSize = 2500;
    m.formatName = QStringLiteral("GIF");
    // Month, day, hour and minute are all single digits, so the expected 2024-03-09 08:05 also
    // proves the zero padding.
    m.modifiedDate = QDateTime(QDate(2024, 3, 9), QTime(8, 5));
    return m;
}

QStringList labels(const Rows& rows) {
    QStringList result;
    for (const BrowseInfoRows::Row& row : rows) result << row.label;
    return result;
}

}  // namespace

TEST(BrowseInfoRowsTest, FileRowsFollowTheFacts) {
    struct Case {
        const char* name;
        std::function<void(BrowseImageMetadata&)> change;
        QStringList labels;
        QString size;
        QString colour;
    };
    const QStringList plain{QStringLiteral("Size"), QStringLiteral("File Size"), QStringLiteral("Modified"),
                            QStringLiteral("Location")};
    const Case cases[] =
        {
            {"animated",
             [](BrowseImageMetadata& m) {
        // The flag is what lets the count show: the next case sets frameCount alone and gets the
        // bare pixel size.
        m.isAnimated = true;
        m.frameCount = 36;
             },
             plain, QStringLiteral("480 × 270 px · 36 frames"), QString()},
            {"frames only when animated", [](BrowseImageMetadata& m) { m.frameCount = 36; }, plain,
             QStringLiteral("480 × 270 px"), QString()},
            {"profile, depth, alpha",
             [](BrowseImageMetadata& m) {
        // Profile, depth and alpha merge into one Color row. The case after this one has alpha
        // alone, which takes the same place but is labelled Alpha and worded differently.
        m.colorProfile = QStringLiteral("sRGB IEC61966-2.1");
        m.bitDepth = 8;
        m.hasAlpha = true;
             },
             {QStringLiteral("Size"), QStringLiteral("File Size"), QStringLiteral("Color"), QStringLiteral("Modified"),
              QStringLiteral("Location")},
             QStringLiteral("480 × 270 px"),
             QStringLiteral("sRGB IEC61966-2.1 8-bit · Alpha")},
               {"alpha without a profile",
                [](BrowseImageMetadata& m) { m.hasAlpha = true; },
                {QStringLiteral("Size"), QStringLiteral("File Size"), QStringLiteral("Alpha"),
                 QStringLiteral("Modified"), QStringLiteral("Location")},
                QStringLiteral("480 × 270 px"),
                QStringLiteral("Contains alpha")},
               {"no size, distant past",
                [](BrowseImageMetadata& m) {
        // A width of 0 drops the Size row although the height is still 270, and
        // browseDistantPast() as the date drops the Modified row.
        m.pixelWidth = 0;
        m.modifiedDate = browseDistantPast();
                },
                {QStringLiteral("File Size"), QStringLiteral("Location")},
                QString(),
                QString()},
        };
    for (const Case& c : cases) {
        BrowseImageMetadata m = base();
        c.change(m);
        const Rows rows = BrowseInfoRows::fileRows(m, picture);
        EXPECT_EQ(labels(rows), c.labels) << c.name;
        // An empty expectation skips the check; in the last case there is no Size row, so the
        // front row is File Size.
        if (!c.size.isEmpty()) EXPECT_EQ(rows.front().value, c.size) << c.name;
        // Colour facts come after Size and File Size, hence index 2.
        if (!c.colour.isEmpty()) EXPECT_EQ(rows[2].value, c.colour) << c.name;
        EXPECT_EQ(rows.back().value, QStringLiteral("Trips")) << c.name;
    }
    // Without colour facts the Modified row moves up to index 2.
    EXPECT_EQ(BrowseInfoRows::fileRows(base(), picture)[2].value, QStringLiteral("2024-03-09 08:05"));
}

TEST(BrowseInfoRowsTest, CameraRowsJoinTheExposureInOrder) {
    BrowseImageMetadata m = base();
    EXPECT_TRUE(BrowseInfoRows::cameraRows(m).empty());
    // The exposure parts are ready-made text, so a lone part must appear without any separator.
    m.iso = QStringLiteral("ISO 200");
    EXPECT_EQ(BrowseInfoRows::cameraRows(m), (Rows{{QStringLiteral("Exposure"), QStringLiteral("ISO 200")}}));
    m.cameraModel = QStringLiteral("X100V");
    m.focalLength = QStringLiteral("23mm");
    m.aperture = QStringLiteral("f/2.0");
    m.shutterSpeed = QStringLiteral("1/250s");
    // The Taken row passes this text through as it is, colons in the date included.
    m.dateTimeOriginal = QStringLiteral("2024:03:09 08:05:00");
    EXPECT_EQ(BrowseInfoRows::cameraRows(m),
              (Rows{{QStringLiteral("Device"), QStringLiteral("X100V")},
                    {QStringLiteral("Exposure"), QStringLiteral("23mm · f/2.0 · 1/250s · ISO 200")},
                    {QStringLiteral("Taken"), QStringLiteral("2024:03:09 08:05:00")}}));
}
