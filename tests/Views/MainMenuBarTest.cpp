/*
 * Builds the real main window and its menu bar over a fake clipboard and a fake desktop, then
 * checks the menus from three sides: what they show, what is enabled in which state, and what an
 * item or its key does. Items are found by object name, which is the untranslated text, while the
 * visible title goes through L10n. Enabled states are refreshed when a menu is about to show, so
 * tests that read them go through Rig::enabledItems(). Copying, pasting, pinning and folder
 * listing finish later and are waited for.
 */
#include "Views/MainMenuBar.h"

#include "Models/AppBuildInfo.h"
#include "Models/Capture/CaptureRegionRecord.h"
#include "Models/L10n.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/MainWindow.h"

#include "support/fakes/FakeCaptureDesktop.h"
#include "support/fakes/FakeClipboard.h"
#include "support/TempDir.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

QImage solidImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(30, 90, 200));
    return image;
}

// The main window with its menus over a clipboard in memory and a fake desktop.
struct Rig {
    // The raw clipboard pointer is taken before ownership moves into the state, as tests read it
    // afterwards. The fake desktop is attached before the window is built.
    Rig() {
        auto ownedClipboard = std::make_unique<FakeClipboard>();
        clipboard = ownedClipboard.get();
        state = std::make_unique<KorvaneAppState>(false, std::move(ownedClipboard));
        state->captureCoordinator().attachDesktop(desktop);
        window = std::make_unique<MainWindow>(*state);
        // The window's own view of which window has the keyboard does not hold offscreen.
        state->keyWindowKind = [] { return KeyWindowKind::main; };
    }

    MainMenuBar& menus() { return *window->mainMenuBar(); }
    // Searches all levels below the menu bar by object name, so the result does not depend on the
    // display language. A missing item is recorded as a failure with its name.
    QAction* item(const QString& name) {
        QAction* action = menus().findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name.toStdString();
        return action;
    }
    void openDocument() {
        state->setMode(AppMode::editor);
        state->editorVM().loadImage(solidImage(40, 30), QStringLiteral("shot.png"), std::nullopt);
    }
    // Both cases that use this open a document first, and they expect the new annotation to be the
    // selected one.
    void annotate() {
        state->editorVM().addAnnotation(*state->editorVM().defaultParameters(AnnotationTool::arrowLine), true);
    }
    // Every item by its master text, enabled or not, as the menus read after opening.
    std::map<QString, bool> enabledItems() {
        // No menu really opens here, so the signal that precedes opening is emitted by hand to
        // bring the items up to date. Separators and other unnamed actions are left out, and so
        // are hidden items: a name absent from the map means the item is not shown.
        for (QAction* menu : menus().actions()) emit menu->menu()->aboutToShow();
        std::map<QString, bool> result;
        for (QAction* action : menus().findChildren<QAction*>()) {
            if (!action->objectName().isEmpty() && action->isVisible())
                result[action->objectName()] = action->isEnabled();
        }
        return result;
    }

    // Members are destroyed in reverse order: the window goes before the state it was built on,
    // and the desktop goes last. Keep that order when adding members.
    FakeCaptureDesktop desktop;
    FakeClipboard* clipboard = nullptr;
    std::unique_ptr<KorvaneAppState> state;
    std::unique_ptr<MainWindow> window;
};

QString shown(const QAction* action) { return action->text(); }

}  // namespace

TEST(MainMenuBarTest, MenusItemsAndKeysInOrder) {
    Rig rig;
    // In the browser the flip and rotate items are hidden, so the tree below holds for the editor.
    rig.state->setMode(AppMode::editor);
    const QString sep = QStringLiteral("—");
    // Pairs of item name and key, in menu order. An empty name stands for a separator, and an
    // empty key for an item that must have no shortcut.
    const std::vector<std::pair<QString, std::vector<std::pair<const char*, const char*>>>> tree{
        {QStringLiteral("Korvane"),
         {{"关于 Korvane", ""},
          {"Korvane 帮助文档", ""},
          {"", ""},
          {"设置…", "Ctrl+,"},
          {"", ""},
          {"退出 Korvane", "Ctrl+Alt+Q"}}},
        {L10n::text(QStringLiteral("文件")),
         {{"打开图片…", "Ctrl+O"}, {"原图保存", "Ctrl+S"}, {"导出…", "Ctrl+E"}, {"", ""}, {"关闭窗口", "Ctrl+W"}}},
        {L10n::text(QStringLiteral("编辑")),
         {{"撤销", "Ctrl+Z"},
          {"重做", "Ctrl+Shift+Z"},
          {"", ""},
          {"剪切", "Ctrl+X"},
          {"复制", "Ctrl+C"},
          {"粘贴", "Ctrl+V"},
          {"全选", "Ctrl+A"},
          {"", ""},
          {"复制选中标注", "Ctrl+D"}}},
        {L10n::text(QStringLiteral("截屏")),
         {{"区域 / 窗口截屏", "Ctrl+Shift+1"},
          {"滚动截图", ""},
          {"OCR 文字识别", "Ctrl+Shift+2"},
          {"全屏截屏", ""},
          {"延时截屏", ""},
          {"重复上次区域", ""},
          {"", ""},
          {"打开主窗口", "Ctrl+Alt+P"},
          {"贴图置顶当前图片", "Ctrl+P"},
          {"关闭全部贴图", ""}}},
        {L10n::text(QStringLiteral("视图")),
         {{"放大", "Ctrl++"}, {"缩小", "Ctrl+-"}, {"切换 100% / 适应窗口", "Ctrl+0"}}},
        {L10n::text(QStringLiteral("模式")),
         {{"浏览", "Ctrl+1"},
          {"编辑", "Ctrl+2"},
          {"拼图", "Ctrl+3"},
          {"拼贴", "Ctrl+4"},
          {"", ""},
          {"水平反转", ""},
          {"垂直反转", ""},
          {"向左旋转 90°", "Ctrl+["},
          {"向右旋转 90°", "Ctrl+]"}}},
    };
    const QList<QAction*> menus = rig.menus().actions();
    // The sizes are asserted before indexing, here for the menus and below for their items, so a
    // missing entry ends the test instead of reading past the list.
    ASSERT_EQ(menus.size(), qsizetype(tree.size()));
    for (size_t m = 0; m < tree.size(); ++m) {
        EXPECT_EQ(menus[m]->text(), tree[m].first);
        // What the menu shows: another mode's section is hidden.
        QList<QAction*> items;
        for (QAction* action : menus[m]->menu()->actions())
            if (action->isVisible()) items << action;
        ASSERT_EQ(items.size(), qsizetype(tree[m].second.size())) << tree[m].first.toStdString();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto& [name, key] = tree[m].second[size_t(i)];
            SCOPED_TRACE(name);
            EXPECT_EQ(items[i]->isSeparator(), *name == 0);
            if (*name == 0) continue;
            EXPECT_EQ(items[i]->objectName(), QString::fromUtf8(name));
            EXPECT_EQ(items[i]->shortcut().toString(QKeySequence::PortableText), QString::fromUtf8(key));
            // The key is shown with Linux names after the title; titles carry no hint themselves.
            const QString text = shown(items[i]);
            // Takes everything after the first tab: a title followed by a tab and "Ctrl+S" gives
            // "Ctrl+S". For an item without a key this must be empty.
            EXPECT_EQ(text.section(u'\t', 1), QString::fromUtf8(key));
        }
    }
    // A window-wide shortcut would not fire from another window of the application, which the quit
    // test further down depends on.
    EXPECT_EQ(rig.item(QStringLiteral("退出 Korvane"))->shortcutContext(), Qt::ApplicationShortcut);
    // The part before the tab is the title. This one carries the delay, 3 seconds when the test
    // has set nothing else.
    EXPECT_EQ(shown(rig.item(QStringLiteral("延时截屏"))).section(u'\t', 0, 0),
              L10n::text(QStringLiteral("延时截屏 (%1$@ 秒)"), QStringLiteral("3")));
}

TEST(MainMenuBarTest, EnabledItemsFollowTheState) {
    // Checked again in every case below, so an item belongs here only if it is shown and enabled
    // in all the modes and states those cases set up.
    const std::vector<QString> alwaysOn{QStringLiteral("关于 Korvane"), QStringLiteral("设置…"),
                                        QStringLiteral("退出 Korvane"), QStringLiteral("打开图片…"),
                                        QStringLiteral("关闭窗口"),     QStringLiteral("剪切"),
                                        QStringLiteral("粘贴"),         QStringLiteral("区域 / 窗口截屏"),
                                        QStringLiteral("延时截屏"),     QStringLiteral("打开主窗口"),
                                        QStringLiteral("浏览"),         QStringLiteral("拼贴")};
    struct Case {
        const char* name;
        std::function<void(Rig&)> arrange;
        std::map<QString, bool> expected;  // besides the items that are always on
        std::vector<QString> hidden;
    };
    // Shared by both plain editor cases: the flip and rotate items are shown either way, and the
    // document decides whether they are enabled.
    const auto editorItems = [](bool on) {
        return std::map<QString, bool>{{QStringLiteral("水平反转"), on}, {QStringLiteral("向右旋转 90°"), on}};
    };
    const Case cases[] =
        {
            {"browse at start",
             [](Rig&) {},
             {{QStringLiteral("原图保存"), false},
              {QStringLiteral("撤销"), false},  // nothing to undo in the browser
              {QStringLiteral("导出…"), false},
              {QStringLiteral("放大"), false},
              {QStringLiteral("贴图置顶当前图片"), false},
              {QStringLiteral("复制选中标注"), false},
              {QStringLiteral("重复上次区域"), false},
              {QStringLiteral("关闭全部贴图"), false}},
             {QStringLiteral("水平反转"), QStringLiteral("向左旋转 90°")}},
            {"empty editor",
             [](Rig& rig) { rig.state->setMode(AppMode::editor); },
             [&] {
        auto e = editorItems(false);
        e.insert({{QStringLiteral("导出…"), false}, {QStringLiteral("缩小"), false}});
        return e;
             }(),
             {}},
            {"editor with a document",
             [](Rig& rig) { rig.openDocument(); },
             [&] {
        auto e = editorItems(true);
        // Duplicating stays off although a document is open, because no annotation has been
        // selected.
        e.insert({{QStringLiteral("原图保存"), true},
                  {QStringLiteral("导出…"), true},
                  {QStringLiteral("切换 100% / 适应窗口"), true},
                  {QStringLiteral("贴图置顶当前图片"), true},
                  {QStringLiteral("复制选中标注"), false}});
        return e;
             }(),
             {}},
               {"annotation selected, a region remembered, a pin open",
                [](Rig& rig) {
        rig.openDocument();
        rig.annotate();
        // Three independent conditions are met in one case: the selection, the remembered region
        // and the pin. The pin is put straight into the fake desktop, without going through the
        // menu or the editor.
        rig.state->settings().setLastCaptureRegion(
            CaptureRegionRecord{.displayID = 1, .normalizedRect = QRectF(0, 0, 0.5, 0.5)});
        rig.desktop.fakePins.pin(solidImage(2, 2), std::nullopt);
                },
                {{QStringLiteral("复制选中标注"), true},
                 {QStringLiteral("撤销"), true},
                 {QStringLiteral("重复上次区域"), true},
                 {QStringLiteral("关闭全部贴图"), true}},
                {}},
        {"annotation selected but another mode",
         [](Rig& rig) {
        // Document and annotation are still there, so it is the mode alone that turns these items
        // off and hides the editor's section.
        rig.openDocument();
        rig.annotate();
        rig.state->setMode(AppMode::combine);
         },
         {{QStringLiteral("复制选中标注"), false}, {QStringLiteral("导出…"), false}, {QStringLiteral("撤销"), false}},
         {QStringLiteral("水平反转")}},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for every case keeps documents, pins and remembered regions from reaching
        // the next one.
        Rig rig;
        c.arrange(rig);
        const std::map<QString, bool> items = rig.enabledItems();
        for (const QString& name : alwaysOn)
            EXPECT_EQ(items.count(name) ? items.at(name) : false, true) << name.toStdString();
        for (const auto& [name, enabled] : c.expected) {
            // A hidden item is absent from the map, so this must come before at(), which would
            // throw for a missing name.
            ASSERT_TRUE(items.count(name)) << name.toStdString();
            EXPECT_EQ(items.at(name), enabled) << name.toStdString();
        }
        for (const QString& name : c.hidden) EXPECT_FALSE(items.count(name)) << name.toStdString();
    }
}

TEST(MainMenuBarTest, ItemsReachTheirTargets) {
    Rig rig;
    rig.openDocument();
    int settingsOpened = 0;
    // Replaces the opening of the settings window with a counter.
    rig.state->captureCoordinator().windows().openSettingsWindowHook = [&] { ++settingsOpened; };
    rig.item(QStringLiteral("水平反转"))->trigger();
    rig.item(QStringLiteral("向左旋转 90°"))->trigger();
    // The flip keeps 40 by 30 and the turn swaps the sides to 30 by 40. Each leaves one undo step,
    // so there are two, and one after the undo.
    EXPECT_EQ(rig.state->editorVM().document()->currentImage.size(), QSize(30, 40));
    EXPECT_EQ(rig.state->editorVM().document()->undoStack.size(), 2u);
    rig.item(QStringLiteral("撤销"))->trigger();
    EXPECT_EQ(rig.state->editorVM().document()->undoStack.size(), 1u);
    rig.item(QStringLiteral("复制"))->trigger();
    // The output is drawn on a worker, then copied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.clipboard->written.size() == 1; }, hangFence(20000)));
    rig.item(QStringLiteral("放大"))->trigger();
    EXPECT_FALSE(rig.state->editorVM().isFitToWindow());
    rig.item(QStringLiteral("导出…"))->trigger();
    EXPECT_TRUE(rig.state->isShowingExportSheet());
    rig.window->show();  // a hidden main window pins nothing
    rig.item(QStringLiteral("贴图置顶当前图片"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.desktop.fakePins.pinCount() == 1; }, hangFence(20000)));
    rig.enabledItems();  // the pin count is read when a menu opens
    // trigger() does nothing on a disabled action, so the refresh above has to come first: no pin
    // was open when the rig was built.
    rig.item(QStringLiteral("关闭全部贴图"))->trigger();
    EXPECT_EQ(rig.desktop.fakePins.pinCount(), 0);
    rig.item(QStringLiteral("设置…"))->trigger();
    rig.item(QStringLiteral("关于 Korvane"))->trigger();
    // The settings item and the about item both go through the hook, which makes two. The about
    // item also selects its own tab.
    EXPECT_EQ(settingsOpened, 2);
    EXPECT_EQ(rig.state->settings().selectedSettingsTab(), SettingsTab::about);
    rig.item(QStringLiteral("拼图"))->trigger();
    EXPECT_EQ(rig.state->mode(), AppMode::combine);
}

// Help with no browser to open it says so, and where the help is.
TEST(MainMenuBarTest, HelpWithoutABrowserSaysWhereTheHelpIs) {
    Rig rig;
    QStringList asked;
    // Stands in for the browser: records the address asked for and reports that it could not be
    // opened.
    rig.menus().openUrl = [&](const QUrl& url) {
        asked << url.toString();
        return false;
    };
    QString message;
    // Queued before the trigger because the message box runs its own event loop inside it. The
    // timer fires in that loop, reads the text and accepts the box; otherwise trigger() would not
    // return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    rig.item(QStringLiteral("Korvane 帮助文档"))->trigger();
    ASSERT_EQ(asked, QStringList{AppBuildInfo::helpDocsURL});
    EXPECT_TRUE(message.contains(AppBuildInfo::helpDocsURL)) << message.toStdString();
    // A browser that opens it: nothing more is said.
    rig.menus().openUrl = [](const QUrl&) { return true; };
    // No timer is queued this time, as no box is expected. One that did appear would keep
    // trigger() waiting.
    message.clear();
    rig.item(QStringLiteral("Korvane 帮助文档"))->trigger();
    EXPECT_TRUE(message.isEmpty());
}

TEST(MainMenuBarTest, KeysFireTheirItemsInTheMainWindow) {
    Rig rig;
    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get(), hangFence(5000)));
    rig.window->activateWindow();
    // Setting the image counts as the first entry in the clipboard's list of writes, which is why
    // the copy further down waits for two.
    rig.clipboard->setImage(solidImage(12, 7));
    // The rig starts in the browser. The paste switches to the editor at once, but the document
    // arrives later, so the mode is checked directly and the document after a wait.
    QTest::keyClick(rig.window.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rig.state->mode(), AppMode::editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.state->editorVM().isPasting(); }, hangFence(20000)));
    ASSERT_TRUE(rig.state->editorVM().document().has_value());
    // No item in the menu tree above has this key, so the copy has to start without a menu
    // shortcut.
    QTest::keyClick(rig.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The pasted image, then the copy, drawn on a worker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.clipboard->written.size() == 2; }, hangFence(20000)));
    EXPECT_EQ(rig.clipboard->written.last().size(), QSize(12, 7));
    QTest::keyClick(rig.window.get(), Qt::Key_BracketRight, Qt::ControlModifier);
    // A quarter turn swaps the pasted 12 by 7 to 7 by 12.
    EXPECT_EQ(rig.state->editorVM().document()->currentImage.size(), QSize(7, 12));
    QTest::keyClick(rig.window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(rig.state->isShowingExportSheet());
    // The export sheet is put away, and the change processed, before the close key is sent to the
    // window.
    rig.state->setShowingExportSheet(false);
    QApplication::processEvents();

    // A key both the menu and the key dispatcher know acts once: one copy on close.
    const qsizetype copies = rig.clipboard->written.size();
    QTest::keyClick(rig.window.get(), Qt::Key_W, Qt::ControlModifier);
    // Read without waiting, so the copy made on closing must be done by the time keyClick()
    // returns.
    EXPECT_EQ(rig.clipboard->written.size(), copies + 1);
}

TEST(MainMenuBarTest, CaptureKeysFollowTheHotKeySettings) {
    Rig rig;
    // One action gets a new key and another loses its own. No menu is opened in between, so the
    // items must follow the settings by themselves, in the shortcut and in the hint after the tab
    // alike.
    rig.state->settings().setHotkey(GlobalHotkeyCombo{.keyCode = 3, .carbonModifiers = 0x100 | 0x800},
                                    CaptureActionKind::fullscreen);
    rig.state->settings().setHotkey(std::nullopt, CaptureActionKind::areaOrWindow);
    EXPECT_EQ(rig.item(QStringLiteral("全屏截屏"))->shortcut().toString(QKeySequence::PortableText),
              QStringLiteral("Ctrl+Alt+F"));
    EXPECT_EQ(rig.item(QStringLiteral("全屏截屏"))->text().section(u'\t', 1), QStringLiteral("Ctrl+Alt+F"));
    EXPECT_TRUE(rig.item(QStringLiteral("区域 / 窗口截屏"))->shortcut().isEmpty());
    EXPECT_EQ(rig.item(QStringLiteral("区域 / 窗口截屏"))->text().section(u'\t', 1), QString());
}

// The quit key reaches the coordinator from another window of ours while the main window is hidden.
TEST(MainMenuBarTest, QuitKeyWorksFromAnotherWindowWithTheMainWindowHidden) {
    Rig rig;
    int quits = 0;
    // Counts the request in place of ending the test process.
    rig.state->captureCoordinator().quitProtocol().quitApplication = [&] { ++quits; };
    QWidget settings;
    // Both windows share one QAction. Adding it here ties the shortcut to a visible window, as the
    // main window is never shown in this test.
    settings.addAction(rig.menus().quitAction());
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings, hangFence(5000)));
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings, hangFence(5000)));
    ASSERT_FALSE(rig.window->isVisible());
    QTest::keyClick(&settings, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(quits, 1);
}

// While browsing, "模式" ends with the browser's own section: the file manager needs a folder, the
// Trash a selection, the editor a focused picture; in every other mode the section is gone.
TEST(MainMenuBarTest, BrowseSectionFollowsTheFolderAndGoesWithTheMode) {
    TempHome home;
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("pictures"))) &&
                QDir().mkpath(home.file(QStringLiteral("empty"))));
    for (const char* name : {"pictures/a.png", "pictures/b.png"})
        ASSERT_TRUE(solidImage(8, 6).save(home.file(QString::fromLatin1(name))));
    const QString reveal = QStringLiteral("在 Finder 中显示"), trash = QStringLiteral("移到废纸篓"),
                  send = QStringLiteral("发送到编辑");
    Rig rig;
    BrowseViewModel& browse = rig.state->browseVM();
    // Listing and sorting are separate steps, and the result counts as ready only when both have
    // ended. Returns false if the wait runs out.
    const auto open = [&](const char* folder) {
        browse.openDirectory(QUrl::fromLocalFile(home.file(QString::fromLatin1(folder))), std::nullopt, false);
        return QTest::qWaitFor([&] { return !browse.isListingFolder() && !browse.isSortingItems(); }, hangFence(20000));
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::map<QString, bool> expected;  // absent: hidden
    };
    // Unlike the enabled-items test, these cases run on one rig, and each starts from where the
    // last one ended. The change of mode comes last because the other three need the browser.
    const Case cases[] = {
        {"no folder", [] {}, {{reveal, false}, {trash, false}, {send, false}}},
        {"a folder, its first picture focused and selected",
         [&] { ASSERT_TRUE(open("pictures")); },
         {{reveal, true}, {trash, true}, {send, true}}},
        {"a folder without pictures",
         [&] { ASSERT_TRUE(open("empty")); },
         {{reveal, true}, {trash, false}, {send, false}}},
        {"another mode", [&] { rig.state->setMode(AppMode::collage); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const std::map<QString, bool> items = rig.enabledItems();
        for (const QString& name : {reveal, trash, send}) {
            // Comparing optionals keeps three results apart: hidden is nullopt, shown but disabled
            // is false, enabled is true.
            EXPECT_EQ(items.count(name) ? std::optional(items.at(name)) : std::nullopt,
                      c.expected.count(name) ? std::optional(c.expected.at(name)) : std::nullopt)
                << name.toStdString();
        }
    }
    // Back in the browser: after the four mode items, a separator and the section with its keys.
    rig.state->setMode(AppMode::browse);
    // The last folder opened was the empty one, so the pictures are opened again to have one in
    // focus for the send item.
    ASSERT_TRUE(open("pictures"));
    rig.enabledItems();
    QList<QAction*> shown;
    for (QAction* action : rig.menus().actions().last()->menu()->actions())
        if (action->isVisible()) shown << action;
    // Four modes, one separator and three browser items make 8; the hidden flip and rotate items
    // are not counted.
    ASSERT_EQ(shown.size(), 8);
    EXPECT_TRUE(shown[4]->isSeparator());
    EXPECT_EQ(shown[5]->objectName(), reveal);
    EXPECT_EQ(shown[5]->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+R"));
    EXPECT_EQ(shown[6]->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+Backspace"));
    EXPECT_EQ(shown[6]->text().section(u'\t', 0, 0), L10n::text(trash));
    EXPECT_TRUE(shown[7]->shortcut().isEmpty());
    // The focused picture goes to the editor.
    rig.item(send)->trigger();
    // The mode changes at once while the picture is loaded later, hence the wait before its 8 by 6
    // size is read.
    EXPECT_EQ(rig.state->mode(), AppMode::editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.state->editorVM().document().has_value(); }, hangFence(20000)));
    EXPECT_EQ(rig.state->editorVM().document()->currentImage.size(), QSize(8, 6));
}
