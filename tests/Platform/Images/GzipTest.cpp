/*
 * Checks that inflating gzip data stops at a caller-given size limit, and that damaged or foreign
 * input gives no value instead of partial output.
 */
#include "Platform/Images/Gzip.h"

#include "support/GzipText.h"

#include <QByteArray>

#include <gtest/gtest.h>

TEST(GzipTest, InflatesUpToTheCapAndNoFurther) {
    const QByteArray text = QByteArray("<svg/>").repeated(50000);  // 300,000 bytes
    const QByteArray packed = gzipText(text);
    ASSERT_TRUE(Gzip::isCompressed(packed));
    struct Case {
        QByteArray input;
        qint64 cap;
        std::optional<QByteArray> expected;
    };
    // The cap is inclusive. Cutting 20 bytes removes more than gzip's 8-byte trailer, so
    // compressed data is lost as well. Packed empty text with a cap of 0 succeeds with an empty
    // array, which is distinct from nullopt.
    const Case cases[] = {
        {packed, text.size(), text},  // exactly at the cap
        {packed, text.size() * 2, text},
        {packed, text.size() - 1, std::nullopt},                        // one byte over
        {packed.left(packed.size() - 20), text.size(), std::nullopt},   // cut short
        {packed.left(2) + QByteArray(40, 'x'), 1 << 20, std::nullopt},  // magic, then garbage
        {text, 1 << 20, std::nullopt},                                  // not gzip at all
        {gzipText({}), 0, QByteArray()},
    };
    for (const Case& c : cases) {
        const auto inflated = Gzip::inflate(c.input, c.cap);
        ASSERT_EQ(inflated.has_value(), c.expected.has_value()) << c.input.size() << " cap " << c.cap;
        if (inflated) {
            EXPECT_EQ(*inflated, *c.expected);
        }
    }
}
