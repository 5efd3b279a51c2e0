#include "Platform/Recognition/TesseractRecognizer.h"
#include "support/BrowseFixtures.h"
#include "support/KorvaneInstance.h"
#include "support/TextFixtures.h"
#include "support/XTools.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Text recognition on what real programs draw on the X screen (their own fonts, hinting and
// anti-aliasing), against the texts they were given to show.
namespace {

using XTools::waitUntil;

// The id of the shown window titled `title`.
std::optional<QString> shownWindow(const QString& title) {
    const QString id = XTools::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
                           .section(u'\n', 0, 0);
    if (id.isEmpty()) return std::nullopt;
    return id;
}

// Whether anything differs from the ground in the corner.
bool hasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0)) return true;
        }
    }
    return false;
}

class ScreenTextRecognitionXTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { s_recognizer = std::make_unique<TesseractRecognizer>(); }
    static void TearDownTestSuite() { s_recognizer.reset(); }

protected:
    // The pointer away from where windows open: no item under it is highlighted.
    void SetUp() override {
        XTools::xdotool({QStringLiteral("mousemove"), QStringLiteral("1599"), QStringLiteral("999")});
    }

    void TearDown() override {
        for (const auto& program : programs_) {
            program->kill();
            program->waitForFinished(5000);
        }
    }

    // Starts a helper program in a UTF-8 locale (its buttons in English).
    void launch(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
        ASSERT_TRUE(process->waitForStarted()) << program.toStdString() << " did not start";
        programs_.push_back(std::move(process));
    }

    // The screen's pixels in the area once they stop changing: the program has drawn its text.
    QImage settled(const QRect& area) {
        return XTools::settledArea(area, scratch_.filePath(QStringLiteral("screen.png")), hasInk);
    }

    static QString read(const QImage& image) {
        const auto text = s_recognizer->recognize(image, {});
        return text ? text->text : QStringLiteral("(failed: %1)").arg(text.error().message);
    }

    // The window shown, its text read from the screen.
    void expectRead(const QString& title, const QString& truth) {
        std::optional<QString> id;
        ASSERT_TRUE(waitUntil([&] { return (id = shownWindow(title)).has_value(); }, 30000)) << title.toStdString();
        QRect area;
        ASSERT_TRUE(waitUntil([&] { return !(area = XTools::clientArea(*id)).isEmpty(); }));
        expectReadIn(area, truth, title);
    }

    // `lineBreaks`: whether the lines must break where the truth does (a message's wrap depends on
    // the widths of the fonts installed).
    void expectReadIn(const QRect& area, const QString& truth, const QString& what, bool lineBreaks = true) {
        const QImage shown = settled(area);
        ASSERT_FALSE(shown.isNull());
        const QString text = read(shown);
        // The share of characters that must come out right.
        constexpr double floor = 0.98;
        const auto joined = [&](QString lines) { return lineBreaks ? lines : lines.remove(u'\n'); };
        EXPECT_GE(TextFixtures::accuracy(joined(text), joined(truth)), floor) << what.toStdString() << ":\n"
                                                                              << text.toStdString();
    }

    QTemporaryDir scratch_;

private:
    std::vector<std::unique_ptr<QProcess>> programs_;
    static inline std::unique_ptr<TesseractRecognizer> s_recognizer;
};

}  // namespace

// A terminal's monospaced Latin text with double-width Chinese characters.
TEST_F(ScreenTextRecognitionXTest, ReadsXtermWithChineseText) {
    const QStringList lines{QStringLiteral("截图测试 中文文字识别"), QStringLiteral("ls -l /home/user 2024-08-15"),
                            QStringLiteral("编辑：复制，粘贴。")};
    QStringList quoted;
    for (const QString& line : lines) quoted.append(u'"' + line + u'"');
    // The cursor hidden: a box is no character.
    launch(QStringLiteral("xterm"),
           {QStringLiteral("-title"), QStringLiteral("korvane-ocr-term"), QStringLiteral("-fa"),
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fd"), QStringLiteral("Noto Sans Mono CJK SC"),
            QStringLiteral("-fs"), QStringLiteral("11"), QStringLiteral("-geometry"), QStringLiteral("44x4+40+40"),
            QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("printf '\\033[?25l%s\\n' ") + quoted.join(u' ') + QStringLiteral("; exec sleep 600")});
    expectRead(QStringLiteral("korvane-ocr-term"), lines.join(u'\n'));
}

// A GTK message dialog: its icon, the message in the desktop's sans font, an OK button.
TEST_F(ScreenTextRecognitionXTest, ReadsGtkDialog) {
    const QString message = QStringLiteral("无法保存文件：磁盘已满。\nCould not save the file: the disk is full.");
    launch(QStringLiteral("zenity"), {QStringLiteral("--info"), QStringLiteral("--title=korvane-ocr-dialog"),
                                      QStringLiteral("--no-wrap"), QStringLiteral("--text=") + message});
    expectRead(QStringLiteral("korvane-ocr-dialog"), message + QStringLiteral("\nOK"));
}

// A Tk window (wish): labels and a button drawn by Tk's own text code through Xft.
TEST_F(ScreenTextRecognitionXTest, ReadsTkWindow) {
    const QStringList lines{QStringLiteral("设置：通用，高级。"), QStringLiteral("Save changes to report_2024.txt?"),
                            QStringLiteral("正在下载 3 个文件…")};
    QFile script(scratch_.filePath(QStringLiteral("window.tcl")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    QString tcl = QStringLiteral(
        "wm title . korvane-ocr-tk\nwm geometry . +40+40\n"
        "option add *Font {{DejaVu Sans} -14}\n. configure -background #f0f0f0\n");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        tcl += QStringLiteral("label .l%1 -text {%2} -background #f0f0f0\npack .l%1 -anchor w -padx 12 -pady 4\n")
                   .arg(i)
                   .arg(lines[i]);
    }
    tcl += QStringLiteral("button .ok -text Cancel\npack .ok -anchor e -padx 12 -pady 8\n");
    script.write(tcl.toUtf8());
    script.close();
    launch(QStringLiteral("wish"), {script.fileName()});
    expectRead(QStringLiteral("korvane-ocr-tk"), lines.join(u'\n') + QStringLiteral("\nCancel"));
}

namespace {

const QJsonObject& inChinese() {
    static const QJsonObject settings{
        {QStringLiteral("AppleLanguages"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("list")},
                     {QStringLiteral("value"), QJsonArray{KorvaneInstance::text(QStringLiteral("zh-Hans"))}}}}};
    return settings;
}

}  // namespace

// Korvane's own menu, in Chinese: items, their key texts, the greyed ones.
TEST_F(ScreenTextRecognitionXTest, ReadsKorvaneMenu) {
    KorvaneInstance korvane({}, inChinese());
    ASSERT_TRUE(korvane.start({}));
    std::optional<KorvaneInstance::Window> main;
    ASSERT_TRUE(waitUntil(
        [&] {
        const QList<KorvaneInstance::Window> shown = korvane.windows();
        if (!shown.isEmpty()) main = shown.front();
        return main.has_value();
        },
        30000));
    XTools::xdotool({QStringLiteral("windowactivate"), main->id});
    std::optional<KorvaneInstance::Window> menu;
    const auto opened = [&] {
        for (const KorvaneInstance::Window& window : korvane.windows()) {
            if (window.id != main->id) menu = window;
        }
        return menu.has_value();
    };
    ASSERT_TRUE(XTools::pressUntil(QStringLiteral("alt+f"), opened));
    // Two columns, titles and keys, read one after the other.
    expectReadIn(menu->geometry, QStringLiteral("打开图片…\n原图保存\n导出…\n关闭窗口\nCtrl+O\nCtrl+S\nCtrl+E\nCtrl+W"),
                 QStringLiteral("Korvane's File menu"));
}

// Korvane's own message box, in Chinese: its warning icon, title, a wrapped question and two framed
// buttons.
TEST_F(ScreenTextRecognitionXTest, ReadsKorvaneMessageBox) {
    // Eight pictures, the last one of its own size: copied from the grid, it shows the folder listed.
    for (int i = 1; i <= 8; ++i) {
        BrowseFixtures::writeImage(scratch_.filePath(QStringLiteral("p%1.png").arg(i)), i == 8 ? 33 : 40, 40);
    }
    KorvaneInstance korvane({}, inChinese());
    ASSERT_TRUE(korvane.start({scratch_.path()}));
    std::optional<KorvaneInstance::Window> main;
    ASSERT_TRUE(waitUntil([&] { return (main = korvane.windowNamed(QStringLiteral("Korvane"))).has_value(); }, 30000));
    const auto keys = [&](const QStringList& names) {
        XTools::xdotool(QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), main->id,
                                    QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} +
                        names);
    };
    const auto lastCopied = [&] {
        keys({QStringLiteral("ctrl+c")});
        const QByteArray png = XTools::output(
            QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                      QStringLiteral("image/png"), QStringLiteral("-o")});
        return QImage::fromData(png, "PNG").width() == 33;
    };
    ASSERT_TRUE(XTools::pressUntil(QStringLiteral("End"), lastCopied));
    // All eight to the Trash ask first.
    const QString title = QStringLiteral("移到回收站");
    std::optional<KorvaneInstance::Window> box;
    keys({QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
    ASSERT_TRUE(waitUntil([&] { return (box = korvane.windowNamed(title)).has_value(); }, 30000));
    expectReadIn(
        box->geometry,
        QStringLiteral("移到回收站\n确定将选中的 8 张图片移到系统回收站吗？可在回收站中随时还原。\n移到回收站 取消"),
        QStringLiteral("Korvane's message box"), false);
}
