/*
 * Checks a number field from both ends: how a value is shown as text, and what typed text does to
 * the value. A commit passes the parsed number to the callback given at construction. The field
 * then shows its stored value again, so text stays changed only if the callback called setValue.
 */
#include "Views/Common/PixelField.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Types text into the field and commits it the way Return does.
void commit(QLineEdit* field, const QString& text) {
    field->setText(text);
    // QLineEdit::setText clears the modified flag, so it is set again here to make the text count
    // as a user's edit.
    field->setModified(true);
    emit field->editingFinished();
}

TEST(PixelFieldTest, ShowsWholeNumbersWithoutGroupSeparators) {
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
          QLocale(QLocale::Hindi, QLocale::India)}) {
        // Only the group separator is removed from the locale's own text, so its digits stay:
        // "12,000" in US English becomes "12000".
        EXPECT_EQ(PixelField::format(12000, locale), locale.toString(12000).remove(locale.groupSeparator()));
        EXPECT_FALSE(PixelField::format(1920, locale).contains(locale.groupSeparator()));
    }
    EXPECT_EQ(PixelField::format(12000, QLocale::c()), QStringLiteral("12000"));
    PixelField field(QStringLiteral("X"), [](int) {});
    field.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    field.setValue(12000);
    EXPECT_EQ(field.field()->text(), QStringLiteral("12000"));
}

TEST(PixelFieldTest, CommitsOnlyWholeNumbersAndShowsTheValueAgain) {
    const struct {
        const char* typed;
        std::optional<int> written;
    } cases[] = {{"640", 640},          {"-5", -5},         {" 42 ", 42},
                 {"abc", std::nullopt}, {"", std::nullopt}, {"12.5", std::nullopt}};
    for (const auto& c : cases) {
        std::vector<int> writes;
        PixelField field(QStringLiteral("X"), [&writes](int v) { writes.push_back(v); });
        field.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        field.setValue(7);
        commit(field.field(), QString::fromUtf8(c.typed));
        if (c.written) {
            EXPECT_EQ(writes, std::vector<int>{*c.written}) << c.typed;
        } else {
            EXPECT_TRUE(writes.empty()) << c.typed;
        }
        // Nobody changed the value (a receiver that clamps to the old one says nothing): the old value shows.
        EXPECT_EQ(field.field()->text(), QStringLiteral("7")) << c.typed;
    }
}

TEST(PixelFieldTest, AValueArrivingDuringTheCommitIsShown) {
    PixelField* self = nullptr;
    // The callback needs the field before it is constructed, hence the pointer filled in
    // afterwards. Typing 5000 clamps to 999, which is stored during the commit.
    PixelField field(QStringLiteral("W"), [&self](int v) { self->setValue(std::clamp(v, 1, 999)); });
    self = &field;
    field.setValue(100);
    commit(field.field(), QStringLiteral("5000"));
    EXPECT_EQ(field.value(), 999);
    EXPECT_EQ(field.field()->text(), QStringLiteral("999"));
}

}  // namespace
