#include "RecognizerSuite.h"
#include "support/TextFixtures.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>

// Windows of real programs as the X screen showed them (tests/support/toolkit_windows.py made them
// on Xvfb): Tk text, list and table widgets in every Chinese font Debian has and in Latin fonts,
// GTK 3 text and list dialogs in Adwaita light and dark, xterm with Latin and double-width Chinese
// text; 11–16 px, light and dark, Xft subpixel with slight hinting and greyscale with full hinting.
// Each window's texts belong to one of two halves: the rules were tuned on "tune", "held" is held out.
namespace {

struct Window {
    QString name;
    QString half;
    QString toolkit;
    QString font;
    QImage image;
    QString truth;
};

QString fixtureDir() {
    return QStringLiteral(KORVANE_SOURCE_DIR "/tests/fixtures/Platform/Recognition/toolkit-windows");
}

QList<Window> windows() {
    QList<Window> all;
    QFile index(fixtureDir() + QStringLiteral("/index.tsv"));
    if (!index.open(QIODevice::ReadOnly)) return all;
    for (const QByteArray& row : index.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(row).split(u'\t');
        if (fields.size() != 4) continue;
        QFile truth(fixtureDir() + u'/' + fields[0] + QStringLiteral(".txt"));
        if (!truth.open(QIODevice::ReadOnly)) continue;
        all.append({fields[0], fields[1], fields[2], fields[3],
                    QImage(fixtureDir() + u'/' + fields[0] + QStringLiteral(".png")),
                    QString::fromUtf8(truth.readAll())});
    }
    return all;
}

// A table's cells, in any order: the recogniser reads a table's columns one after another, as they
// stand apart, where the truth lists it row by row.
QString cells(const QString& text) {
    QStringList all = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    all.sort();
    return all.join(u'\n');
}

// The share of characters read right; a table's by its cells.
double accuracyOf(const Window& window, const QString& text) {
    if (!window.name.contains(u"-table-")) return TextFixtures::accuracy(text, window.truth);
    return TextFixtures::accuracy(cells(text), cells(window.truth));
}

// The accuracies of a group of windows.
struct Tally {
    double sum = 0;
    int count = 0;
    double mean() const { return count ? sum / count : 0; }
};

class ToolkitWindowRecognitionTest : public RecognizerSuite, public testing::WithParamInterface<const char*> {};

}  // namespace

// Each half on its own ("tune", the one the rules were tuned on, and "held", held out): every font
// and every toolkit on average, and every window, at their floors. The figures are printed, and
// whether a terminal's Latin lines came out exactly, word spaces and all. The floors are where the
// recogniser stands today (small Ming and Kai type in tables is read worst, and a table's cells
// are words: a space lost or gained inside one counts whole), to be raised as it improves.
TEST_P(ToolkitWindowRecognitionTest, ReadsRealToolkitWindows) {
    QList<Window> all = windows();
    ASSERT_GE(all.size(), 40) << "fixtures missing in " << fixtureDir().toStdString();
    all.removeIf([](const Window& window) { return window.half != QLatin1String(GetParam()); });
    constexpr double groupFloor = 0.89, windowFloor = 0.80;
    std::map<QString, Tally> byFont, byToolkit;
    for (const Window& window : all) {
        ASSERT_FALSE(window.image.isNull()) << window.name.toStdString();
        const QString text = read(window.image);
        const double accuracy = accuracyOf(window, text);
        byFont[window.font].sum += accuracy;
        ++byFont[window.font].count;
        byToolkit[window.toolkit].sum += accuracy;
        ++byToolkit[window.toolkit].count;
        std::cout << QStringLiteral("%1 %2").arg(accuracy, 0, 'f', 3).arg(window.name).toStdString() << '\n';
        EXPECT_GE(accuracy, windowFloor) << window.name.toStdString() << ":\n" << text.toStdString();
        if (window.toolkit == u"xterm" && window.name.contains(u"-latin-")) {
            std::cout << (text == window.truth ? "  exactly\n" : "  not exactly: ")
                      << (text == window.truth ? "" : text.toStdString() + '\n');
        }
    }
    for (const auto* groups : {&byFont, &byToolkit}) {
        for (const auto& [group, tally] : *groups) {
            std::cout << QStringLiteral("%1 %2 %3 (%4 windows)")
                             .arg(tally.mean(), 0, 'f', 3)
                             .arg(QLatin1String(GetParam()), group)
                             .arg(tally.count)
                             .toStdString()
                      << '\n';
            EXPECT_GE(tally.mean(), groupFloor) << group.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, ToolkitWindowRecognitionTest, testing::Values("tune", "held"));
