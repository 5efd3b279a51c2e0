#include "Models/L10n.h"
#include "Platform/Hotkeys/KeyCodeTable.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Collage/CollageTemplateTile.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/MainWindowView.h"
#include "Views/Settings/SettingsWindowFixture.h"
#include "support/BackgroundWorkDone.h"
#include "support/SolidPictures.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The main window's content on a 1366 × 768 screen: less the window manager's title bar and the menu bar.
constexpr QSize smallScreenContent{1364, 690};

// Why `widget` does not show its whole text, or nothing when it does.
QString cutText(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) return {};
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const QFontMetrics metrics(label->font());
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return needed > label->height() ? QStringLiteral("wraps taller than its box") : QString();
        }
        const QRect needed = metrics.boundingRect(QRect(QPoint(), QSize(100000, 100000)), label->alignment(), text);
        if (needed.width() > room.width() + 1) return QStringLiteral("wider than its box");
        if (metrics.height() > room.height() + 2) return QStringLiteral("taller than its box");
        return {};
    }
    if (const auto* tile = qobject_cast<const CollageTemplateTile*>(&widget)) {
        return tile->showsWholeName() ? QString() : QStringLiteral("name elided");
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        // A picker's segment draws its text centred in its pill.
        if (qobject_cast<const StudioSegmentedPicker*>(button->parentWidget())) {
            const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
            return needed > button->width() - 4 ? QStringLiteral("segment narrower than its text") : QString();
        }
        // Standard buttons, and bordered ones with a title (they size themselves to it).
        const auto* bordered = qobject_cast<const StudioBorderedButton*>(button);
        const bool standard = qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button) ||
                              button->metaObject()->className() == QByteArrayLiteral("QPushButton") ||
                              button->metaObject()->className() == QByteArrayLiteral("QToolButton");
        if (!(standard && !button->text().isEmpty()) && !(bordered && !bordered->label().isEmpty())) return {};
        if (button->sizeHint().width() > button->width() + 1) return QStringLiteral("narrower than its text");
    }
    return {};
}

// Whether a label or button is partly hidden by the top or bottom edge of a pane that cannot scroll
// to it.
QString partlyHidden(const QWidget& widget) {
    if (!qobject_cast<const QLabel*>(&widget) && !qobject_cast<const QAbstractButton*>(&widget)) return {};
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        const auto* area = qobject_cast<const QScrollArea*>(up);
        if (!area) continue;
        if (area->verticalScrollBar()->maximum() > 0) return {};
        const QRect rect(widget.mapTo(area->viewport(), QPoint()), widget.size());
        const QRect shown = area->viewport()->rect();
        return rect.intersects(shown) && !shown.contains(rect) ? QStringLiteral("cut by its pane's edge") : QString();
    }
    return {};
}

// Whether a label or button reaches past the right edge of the pane that scrolls it only up and down
// (content wider than the pane is cut off there).
QString pastItsPane(const QWidget& widget) {
    if (!qobject_cast<const QLabel*>(&widget) && !qobject_cast<const QAbstractButton*>(&widget)) return {};
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        const auto* area = qobject_cast<const QScrollArea*>(up);
        if (!area || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) continue;
        const int right = widget.mapTo(area->viewport(), QPoint(widget.width(), 0)).x();
        return right > area->viewport()->width() + 1 ? QStringLiteral("past its pane's right edge") : QString();
    }
    return {};
}

// Whether a label or button is cut at the top or bottom by a box it lies in (a row squeezed below its
// text's height), outside panes that scroll.
QString clippedByItsBox(const QWidget& widget) {
    if (!qobject_cast<const QLabel*>(&widget) && !qobject_cast<const QAbstractButton*>(&widget)) return {};
    const QRect own(QPoint(), widget.size());
    for (const QWidget* up = widget.parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(up->parentWidget())) return {};  // the viewport: partlyHidden's
        const QRect inside(widget.mapTo(up, QPoint()), own.size());
        const QRect shown = QRect(QPoint(), up->size()).intersected(inside);
        if (shown.height() + 1 < inside.height()) return QStringLiteral("cut at the top or bottom by its box");
    }
    return {};
}

// The text a label or button shows, for the report.
QString shownText(const QWidget& widget);

struct Cut {
    QString where;
    QString text;
    QString why;
};

// Labels and buttons of `root` drawn over one another (rows squeezed together), each pair once.
QList<Cut> overlappingTexts(const QWidget& root, const QString& where) {
    QList<const QWidget*> texts;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0) continue;
        if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget)) texts.append(widget);
    }
    // What shows of a widget: its box clipped by every box it lies in (a pane scrolled past it).
    const auto box = [&root](const QWidget* w) {
        QRect shown(w->mapTo(&root, QPoint()), w->size());
        for (const QWidget* up = w->parentWidget(); up && up != &root; up = up->parentWidget())
            shown &= QRect(up->mapTo(&root, QPoint()), up->size());
        return shown;
    };
    QList<Cut> cuts;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QWidget* a = texts[i];
            const QWidget* b = texts[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || a->window() != b->window()) continue;
            const QRect common = box(a).intersected(box(b));
            if (common.width() > 1 && common.height() > 1) {
                cuts.append({where, shownText(*a) + QStringLiteral("\" and \"") + shownText(*b),
                             QStringLiteral("drawn over each other")});
            }
        }
    }
    return cuts;
}

// Every shown text of `root` that is elided or clipped.
QList<Cut> cutTexts(const QWidget& root, const QString& where) {
    QList<Cut> cuts;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() <= 0) continue;
        QString why = cutText(*widget);
        if (why.isEmpty()) why = pastItsPane(*widget);
        if (why.isEmpty()) why = partlyHidden(*widget);
        if (why.isEmpty()) why = clippedByItsBox(*widget);
        if (why.isEmpty()) continue;
        cuts.append({where, shownText(*widget), why});
    }
    return cuts + overlappingTexts(root, where);
}

QString shownText(const QWidget& widget) {
    const auto* label = qobject_cast<const QLabel*>(&widget);
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    const auto* bordered = qobject_cast<const StudioBorderedButton*>(&widget);
    return label ? label->text() : bordered ? bordered->label() : button ? button->text() : widget.accessibleName();
}

}  // namespace

// Every page at the window size a 1366 × 768 screen allows, in both languages, shows its labels and
// buttons whole.
TEST(MainWindowTextFitTest, EveryPageShowsItsTextsWholeOnASmallScreen) {
    QTemporaryDir dir;
    const QList<QUrl> pictures = writeSolidPictures(dir.path(), 3, QSize(320, 240), 40);
    ASSERT_EQ(pictures.size(), 3);
    const InterfaceLanguage before = L10n::language();
    QList<Cut> cuts;
    for (const InterfaceLanguage language : {InterfaceLanguage::simplifiedChinese, InterfaceLanguage::english}) {
        L10n::setLanguage(language);
        KorvaneAppState state(false, std::make_unique<FakeClipboard>());
        MainWindowView view(state);
        view.resize(smallScreenContent);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, hangFence(5000)));
        const QString name = language == InterfaceLanguage::english ? QStringLiteral("en ") : QStringLiteral("zh ");
        for (const AppMode mode : {AppMode::browse, AppMode::editor, AppMode::combine, AppMode::collage}) {
            state.setMode(mode);
            QApplication::processEvents();
            cuts += cutTexts(view, name + rawValue(mode) + QStringLiteral(" empty"));
        }
        state.setMode(AppMode::editor);
        state.editorVM().loadImage(pictures.front());
        state.setMode(AppMode::combine);
        state.combineVM().addImages(pictures);
        state.setMode(AppMode::collage);
        state.collageVM().addImages(pictures);
        // Every picture read and every preview drawn: nothing changes a text after this.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
            return state.editorVM().document() && !state.editorVM().imageLoader().isLoading() &&
                   state.combineVM().items().size() == 3 && state.collageVM().cells().size() == 3;
            },
            hangFence(60000)));
        for (const QObject* mode :
             std::initializer_list<const QObject*>{&state.editorVM(), &state.combineVM(), &state.collageVM()}) {
            ASSERT_TRUE(waitForBackgroundWork(*mode));
        }
        for (const AppMode mode : {AppMode::editor, AppMode::combine, AppMode::collage}) {
            state.setMode(mode);
            QApplication::processEvents();
            cuts += cutTexts(view, name + rawValue(mode));
        }
    }
    L10n::setLanguage(before);
    for (const Cut& cut : cuts) {
        ADD_FAILURE() << cut.where.toStdString() << ": \"" << cut.text.toStdString() << "\" " << cut.why.toStdString();
    }
}

// Every tab of a shown settings window, in the language it was made in.
static QList<Cut> cutTextsOfEveryTab(SettingsWindowFixture& twin, InterfaceLanguage language) {
    QList<Cut> cuts;
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        twin.select(tab);
        QApplication::processEvents();
        cuts += cutTexts(*twin.window, (language == InterfaceLanguage::english ? QStringLiteral("en settings ")
                                                                               : QStringLiteral("zh settings ")) +
                                           rawValue(tab));
    }
    return cuts;
}

static void report(const QList<Cut>& cuts) {
    for (const Cut& cut : cuts) {
        ADD_FAILURE() << cut.where.toStdString() << ": \"" << cut.text.toStdString() << "\" " << cut.why.toStdString();
    }
}

// Every tab of the settings window, in both languages.
TEST(MainWindowTextFitTest, EverySettingsTabShowsItsTextsWhole) {
    const InterfaceLanguage before = L10n::language();
    QList<Cut> cuts;
    for (const InterfaceLanguage language : {InterfaceLanguage::simplifiedChinese, InterfaceLanguage::english}) {
        L10n::setLanguage(language);
        SettingsWindowFixture twin;
        twin.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(twin.window.get(), hangFence(5000)));
        cuts += cutTextsOfEveryTab(twin, language);
    }
    L10n::setLanguage(before);
    report(cuts);
}

// The settings window with everything it may add to a page: every bound combination held by another
// program (a note under each of those rows) and a settings file that cannot be written (the line that
// says so). Nothing is squeezed, cut or drawn over another text, in either language.
TEST(MainWindowTextFitTest, SettingsTabsShowTheirTextsWholeWithEveryNoteShown) {
    const InterfaceLanguage before = L10n::language();
    QList<Cut> cuts;
    for (const InterfaceLanguage language : {InterfaceLanguage::simplifiedChinese, InterfaceLanguage::english}) {
        L10n::setLanguage(language);
        SettingsWindowFixture twin;
        for (const auto& [action, combo] : twin.settings->hotkeys().asKeyValueRange()) {
            twin.backend->held.insert({KeyCodeTable::xKeycode(combo.keyCode).value_or(0),
                                       KeyCodeTable::xModifierMask(combo.carbonModifiers)});
        }
        // Registered again: now each combination is refused.
        twin.hotkeys.setSuspended(true);
        twin.hotkeys.setSuspended(false);
        ASSERT_EQ(twin.hotkeys.unavailableActions().size(), std::size_t(twin.settings->hotkeys().size()));
        twin.file->onWriteProblemChanged(
            L10n::text(QStringLiteral("设置无法保存到 %1$@（%2$@）；修改已生效，会继续尝试保存"), twin.path(),
                       L10n::text(QStringLiteral("没有写入权限"))));
        twin.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(twin.window.get(), hangFence(5000)));
        cuts += cutTextsOfEveryTab(twin, language);
    }
    L10n::setLanguage(before);
    report(cuts);
}
