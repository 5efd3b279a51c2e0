#include "Engine/Editor/TextRedactionEngine.h"
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "support/XTools.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Hiding all text (blur or erase over every line's rectangle) on what real programs draw on the X
// screen, in whole windows and in regions cut through a window's frame line or through a glyph:
// no glyph may stay readable. Checked on pixels, not by reading: every 3 × 3 block holding a
// glyph's ink must lie under a cover.
namespace {

using XTools::waitUntil;

struct Program {
    const char* what;
    QString program;
    QStringList arguments;
    QString title;
    // Columns at the left that hold no text (a dialog's icon): left out, a picture is no glyph.
    int iconWidth = 0;
};

const QStringList& lines() {
    static const QStringList all{QStringLiteral("截图测试 中文文字识别"),
                                 QStringLiteral("The quick brown fox jumps over the lazy dog"),
                                 QStringLiteral("设置：通用，高级。Save report_2024.txt?")};
    return all;
}

// A Tk text widget with a 1-px solid frame and its text two pixels inside it.
Program tkText(const char* what, const QString& family, int pixels, const QString& script) {
    const QString title = QStringLiteral("korvane-hide-%1").arg(QString::fromLatin1(what).replace(u' ', u'-'));
    QString tcl = QStringLiteral(
                      "wm title . %1\nwm geometry . +60+60\n"
                      "text .t -font {{%2} -%3} -borderwidth 1 -relief solid -padx 1 -pady 1 "
                      "-highlightthickness 0 -width 46 -height 4 -background white -foreground #1a1a1a\n")
                      .arg(title, family)
                      .arg(pixels);
    tcl += QStringLiteral(".t insert end {%1}\npack .t\n").arg(lines().join(u'\n'));
    QFile file(script);
    if (file.open(QIODevice::WriteOnly)) file.write(tcl.toUtf8());
    return {what, QStringLiteral("wish"), {script}, title};
}

Program xterm() {
    QStringList quoted;
    for (const QString& line : lines()) quoted.append(u'"' + line + u'"');
    return {"xterm",
            QStringLiteral("xterm"),
            {QStringLiteral("-title"), QStringLiteral("korvane-hide-term"), QStringLiteral("-fa"),
             QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fd"), QStringLiteral("Noto Sans Mono CJK SC"),
             QStringLiteral("-fs"), QStringLiteral("11"), QStringLiteral("-geometry"), QStringLiteral("48x4+60+60"),
             QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("printf '\\033[?25l%s\\n' ") + quoted.join(u' ') + QStringLiteral("; exec sleep 600")},
            QStringLiteral("korvane-hide-term")};
}

Program gtkDialog() {
    return {"GTK dialog",
            QStringLiteral("zenity"),
            {QStringLiteral("--info"), QStringLiteral("--title=korvane-hide-gtk"), QStringLiteral("--no-wrap"),
             QStringLiteral("--text=") + lines().join(u'\n')},
            QStringLiteral("korvane-hide-gtk"),
            60};
}

// The commonest tone: the ground.
int groundOf(const QImage& grey) {
    std::array<int, 256> tones{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) ++tones[row[x]];
    }
    return int(std::ranges::max_element(tones) - tones.begin());
}

// The glyphs' ink: pixels far from the ground, without the straight lines that run across the
// whole region (the window's frame, a cut through it), which are no glyph.
std::vector<bool> glyphInk(const QImage& grey) {
    const int w = grey.width();
    const int h = grey.height();
    const int ground = groundOf(grey);
    constexpr int visible = 64;
    std::vector<bool> ink(std::size_t(w * h));
    std::vector<int> columns(static_cast<std::size_t>(w)), rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const bool far = std::abs(row[x] - ground) > visible;
            ink[std::size_t(y * w + x)] = far;
            columns[std::size_t(x)] += far;
            rows[std::size_t(y)] += far;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (10 * columns[std::size_t(x)] >= 9 * h || 10 * rows[std::size_t(y)] >= 9 * w)
                ink[std::size_t(y * w + x)] = false;
        }
    }
    return ink;
}

// The 3 × 3 blocks holding three or more pixels of a glyph's ink with none of their pixels covered.
QList<QPoint> readableBlocks(const QImage& image, const std::vector<QRectF>& covers) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width();
    const std::vector<bool> ink = glyphInk(grey);
    std::vector<bool> covered(ink.size());
    for (const QRectF& cover : covers) {
        const QRect r = cover.toAlignedRect() & grey.rect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) covered[std::size_t(y * w + x)] = true;
        }
    }
    QList<QPoint> blocks;
    for (int y = 0; y + 3 <= grey.height(); ++y) {
        for (int x = 0; x + 3 <= w; ++x) {
            int inkCount = 0;
            bool anyCovered = false;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) {
                    const std::size_t i = std::size_t((y + dy) * w + x + dx);
                    inkCount += ink[i];
                    anyCovered = anyCovered || covered[i];
                }
            }
            if (inkCount >= 3 && !anyCovered) blocks.append({x, y});
        }
    }
    return blocks;
}

class HideAllTextXTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& process : programs_) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // The program's window as it stands on the screen once drawn (two grabs alike).
    QImage shown(const Program& program) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        process->setProcessEnvironment(environment);
        process->start(program.program, program.arguments);
        if (!process->waitForStarted()) return {};
        programs_.push_back(std::move(process));
        QString id;
        waitUntil(
            [&] {
            id = XTools::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  QStringLiteral("^%1$").arg(program.title)})
                     .section(u'\n', 0, 0);
            return !id.isEmpty();
            },
            30000);
        QRect area;
        if (id.isEmpty() || !waitUntil([&] { return !(area = XTools::clientArea(id)).isEmpty(); })) return {};
        return XTools::settledArea(area, scratch_.filePath(QStringLiteral("screen.png")), [](const QImage& now) {
            return !glyphInkEmpty(now.convertToFormat(QImage::Format_Grayscale8));
        });
    }

    static bool glyphInkEmpty(const QImage& grey) { return std::ranges::none_of(glyphInk(grey), std::identity{}); }

    // Hides all text of the picture as the editor does (every line's rectangle) and reports what stays
    // readable.
    static void expectAllHidden(const QImage& picture, const std::string& what) {
        const DetectedTextLayout layout =
            TextRedactionEngine::detectTextRegions(SharedTextRecognizer::instance(), picture, {});
        const QList<QPoint> left = readableBlocks(picture, layout.allRects(true));
        QStringList where;
        for (const QPoint& p : left.mid(0, 8)) where.append(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()));
        EXPECT_TRUE(left.isEmpty()) << what << ": " << left.size() << " readable blocks, at "
                                    << where.join(u' ').toStdString();
    }

    QTemporaryDir scratch_;

private:
    std::vector<std::unique_ptr<QProcess>> programs_;
};

}  // namespace

// Whole windows, and regions whose left edge is the frame line itself, a pixel inside it, or cuts
// through the first glyph of each line; also a region whose top cuts through the first line.
TEST_F(HideAllTextXTest, NoGlyphStaysReadable) {
    const auto script = [&](int i) { return scratch_.filePath(QStringLiteral("text%1.tcl").arg(i)); };
    const std::vector<Program> programs{
        tkText("Tk Noto Sans", QStringLiteral("Noto Sans CJK SC"), 15, script(0)),
        tkText("Tk WenQuanYi Zen Hei", QStringLiteral("WenQuanYi Zen Hei"), 16, script(1)),
        tkText("Tk WenQuanYi Micro Hei", QStringLiteral("WenQuanYi Micro Hei"), 14, script(2)),
        tkText("Tk AR PL UMing", QStringLiteral("AR PL UMing CN"), 16, script(3)),
        tkText("Tk AR PL UKai", QStringLiteral("AR PL UKai CN"), 16, script(4)),
        tkText("Tk Noto Serif", QStringLiteral("Noto Serif CJK SC"), 15, script(5)),
        xterm(),
        gtkDialog(),
    };
    for (const Program& program : programs) {
        const QImage shot = shown(program);
        ASSERT_FALSE(shot.isNull()) << program.what;
        const QImage window = shot.copy(program.iconWidth, 0, shot.width() - program.iconWidth, shot.height());
        const std::string what = program.what;
        expectAllHidden(window, what + ", whole window");
        // Where the first line's ink begins: a cut a few pixels into it goes through a glyph.
        const QImage grey = window.convertToFormat(QImage::Format_Grayscale8);
        const std::vector<bool> ink = glyphInk(grey);
        int firstInk = window.width(), topInk = window.height();
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = 0; x < grey.width(); ++x) {
                if (!ink[std::size_t(y * grey.width() + x)]) continue;
                firstInk = std::min(firstInk, x);
                topInk = std::min(topInk, y);
            }
        }
        for (const int left : {1, firstInk + 3}) {
            expectAllHidden(window.copy(left, 0, window.width() - left, window.height()),
                            what + ", cut at x " + std::to_string(left));
        }
        expectAllHidden(window.copy(0, topInk + 5, window.width(), window.height() - topInk - 5),
                        what + ", cut at y " + std::to_string(topInk + 5));
    }
}
