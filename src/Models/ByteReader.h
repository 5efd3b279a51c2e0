#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

// Bounds-checked reads from untrusted bytes. Offsets and counts are 64-bit and every read says
// whether the bytes were really there, so a lying header can never read past the end.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : bytes_(bytes) {}

    qint64 size() const { return bytes_.size(); }
    QByteArrayView bytes() const { return bytes_; }

    bool has(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size() && count <= size() - offset;
    }

    // The bytes [offset, offset + count), or none when they are not all present.
    std::optional<QByteArrayView> slice(qint64 offset, qint64 count) const {
        if (!has(offset, count)) return std::nullopt;
        return bytes_.sliced(offset, count);
    }

    bool matches(qint64 offset, QByteArrayView expected) const {
        const auto part = slice(offset, expected.size());
        return part && *part == expected;
    }

    std::optional<std::uint8_t> u8(qint64 offset) const {
        if (!has(offset, 1)) return std::nullopt;
        return byteAt(offset);
    }
    std::optional<std::uint16_t> u16be(qint64 offset) const {
        if (!has(offset, 2)) return std::nullopt;
        return std::uint16_t(byteAt(offset) << 8 | byteAt(offset + 1));
    }
    std::optional<std::uint16_t> u16le(qint64 offset) const {
        if (!has(offset, 2)) return std::nullopt;
        return std::uint16_t(byteAt(offset + 1) << 8 | byteAt(offset));
    }
    std::optional<std::uint32_t> u32be(qint64 offset) const {
        if (!has(offset, 4)) return std::nullopt;
        return std::uint32_t(byteAt(offset)) << 24 | std::uint32_t(byteAt(offset + 1)) << 16 |
               std::uint32_t(byteAt(offset + 2)) << 8 | std::uint32_t(byteAt(offset + 3));
    }
    std::optional<std::uint32_t> u32le(qint64 offset) const {
        if (!has(offset, 4)) return std::nullopt;
        return std::uint32_t(byteAt(offset + 3)) << 24 | std::uint32_t(byteAt(offset + 2)) << 16 |
               std::uint32_t(byteAt(offset + 1)) << 8 | std::uint32_t(byteAt(offset));
    }

private:
    std::uint8_t byteAt(qint64 offset) const { return std::uint8_t(bytes_[offset]); }

    QByteArrayView bytes_;
};

// Rounds up to the next multiple of 4 in 64-bit arithmetic (block grids, padded key-value pairs).
constexpr qint64 roundUpTo4(qint64 value) { return (value + 3) / 4 * 4; }
