/*
 * These tests check which buttons the empty-state card offers and how it takes its size from the
 * page around it. The first drives the card alone with mouse clicks. The other two put it in a
 * vertical layout between two stretches, show the page at several widths, let the event loop
 * settle and then measure the result. Geometry is only meaningful after the window is exposed and
 * pending layout events are handled, so that order has to stay.
 */
#include "Views/Common/EmptyDropZoneView.h"
#include "Views/Common/StudioBorderedButton.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(EmptyDropZoneViewTest, SecondaryButtonNeedsBothTitleAndAction) {
    // The primary action comes right after the secondary title, and the secondary action is last;
    // leaving the last one out gives a title with nothing to run.
    EmptyDropZoneView titleOnly("photo", "T", "S", "Open", QStringLiteral("Paste"), [] {});
    EXPECT_EQ(titleOnly.secondaryButton(), nullptr);
    EmptyDropZoneView actionOnly(
        "photo", "T", "S", "Open", std::nullopt, [] {}, [] {});
    EXPECT_EQ(actionOnly.secondaryButton(), nullptr);
    int primary = 0, secondary = 0;
    EmptyDropZoneView both(
        "photo", "T", "S", "Open", QStringLiteral("Paste"), [&] { ++primary; }, [&] { ++secondary; });
    ASSERT_NE(both.secondaryButton(), nullptr);
    both.show();
    // Separate counters show that each click reaches its own callback once; swapped or doubled
    // wiring would give 0 or 2.
    QTest::mouseClick(both.primaryButton(), Qt::LeftButton);
    QTest::mouseClick(both.secondaryButton(), Qt::LeftButton);
    EXPECT_EQ(primary, 1);
    EXPECT_EQ(secondary, 1);
}

TEST(EmptyDropZoneViewTest, TakesTheOfferedWidthUpTo420AndFitsItsText) {
    // One width lies below the cap, one on it and one above, so the expected card widths are 300,
    // 420 and 420.
    for (const int offered : {300, 420, 900}) {
        QWidget page;
        page.resize(offered, 800);
        auto* layout = new QVBoxLayout(&page);
        // Without this the layout's default margins would take part of the 300 and the card could
        // not be as wide as the page.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* card = new EmptyDropZoneView(
            "photo", "Title", "A long subtitle line that has to wrap at least once here\nsecond line", "Open",
            std::nullopt, [] {}, {}, &page);
        layout->addStretch();
        layout->addWidget(card, 0, Qt::AlignHCenter);
        layout->addStretch();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, hangFence(5000)));
        EXPECT_EQ(card->width(), std::min(offered, 420)) << offered;
        // Every wrapped line of the subtitle fits.
        QApplication::processEvents();
        // The first pass can post new layout requests, as wrapped labels change height with their
        // width; the second pass handles those.
        QApplication::processEvents();
        const QList<QLabel*> labels = card->findChildren<QLabel*>();
        for (const QLabel* label : labels) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << offered << label->text().toStdString();
        }
    }
}

}  // namespace

namespace {

TEST(EmptyDropZoneViewTest, ANarrowPageKeepsTheCardCentredWithEveryTextAndButtonInside) {
    for (const int offered : {300, 340, 520, 900}) {
        SCOPED_TRACE(offered);
        QWidget page;
        page.resize(offered, 700);
        auto* layout = new QVBoxLayout(&page);
        auto* card = new EmptyDropZoneView(
            "photo", "Drop Several Images to Start Combining and a Little More",
            "Join downward (long image), rightward or in a grid", "Add Images",
            QStringLiteral("Paste Clipboard Images"), [] {}, [] {}, &page);
        layout->addStretch();
        layout->addWidget(card, 0, Qt::AlignHCenter);
        layout->addStretch();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, hangFence(5000)));
        QApplication::processEvents();
        QApplication::processEvents();
        // A layout widens its window when the contents need more room, so an unchanged width shows
        // that the card shrank to fit.
        EXPECT_EQ(page.width(), offered);
        // QRect centres are whole numbers, so rounding may put the two a pixel apart.
        EXPECT_LE(std::abs(card->geometry().center().x() - page.rect().center().x()), 1);
        EXPECT_TRUE(page.rect().contains(card->geometry()));
        for (const QLabel* label : card->findChildren<QLabel*>()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
        for (const QWidget* button :
             {static_cast<QWidget*>(card->primaryButton()), static_cast<QWidget*>(card->secondaryButton())}) {
            EXPECT_TRUE(card->rect().contains(button->geometry()));
            // A button narrower than its size hint would cut off its title.
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
    }
}

}  // namespace
