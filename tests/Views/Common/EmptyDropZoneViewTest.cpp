#include "Views/Common/EmptyDropZoneView.h"
#include "Views/Common/StudioBorderedButton.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(EmptyDropZoneViewTest, SecondaryButtonNeedsBothTitleAndAction) {
    EmptyDropZoneView titleOnly("photo", "T", "S", "Open", QStringLiteral("Paste"), [] {});
    EXPECT_EQ(titleOnly.secondaryButton(), nullptr);
    EmptyDropZoneView actionOnly("photo", "T", "S", "Open", std::nullopt, [] {}, [] {});
    EXPECT_EQ(actionOnly.secondaryButton(), nullptr);
    int primary = 0, secondary = 0;
    EmptyDropZoneView both("photo", "T", "S", "Open", QStringLiteral("Paste"), [&] { ++primary; }, [&] { ++secondary; });
    ASSERT_NE(both.secondaryButton(), nullptr);
    both.show();
    QTest::mouseClick(both.primaryButton(), Qt::LeftButton);
    QTest::mouseClick(both.secondaryButton(), Qt::LeftButton);
    EXPECT_EQ(primary, 1);
    EXPECT_EQ(secondary, 1);
}

TEST(EmptyDropZoneViewTest, TakesTheOfferedWidthUpTo420AndFitsItsText) {
    for (const int offered : {300, 420, 900}) {
        QWidget page;
        page.resize(offered, 800);
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* card = new EmptyDropZoneView("photo", "Title", "A long subtitle line that has to wrap at least once here\nsecond line",
                                           "Open", std::nullopt, [] {}, {}, &page);
        layout->addStretch();
        layout->addWidget(card, 0, Qt::AlignHCenter);
        layout->addStretch();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_EQ(card->width(), std::min(offered, 420)) << offered;
        // Every wrapped line of the subtitle fits.
        QApplication::processEvents();
        QApplication::processEvents();
        const QList<QLabel*> labels = card->findChildren<QLabel*>();
        for (const QLabel* label : labels) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << offered << label->text().toStdString();
        }
    }
}

}  // namespace
