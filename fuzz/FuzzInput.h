#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

// Takes small parameters off the front of a fuzz input; the rest is the payload.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), qsizetype(size)) {}

    std::uint32_t take(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count && position_ < bytes_.size(); ++i)
            value = value << 8 | std::uint8_t(bytes_[position_++]);
        return value;
    }
    QByteArrayView rest() const { return bytes_.sliced(position_); }
    QByteArrayView all() const { return bytes_; }

private:
    QByteArrayView bytes_;
    qsizetype position_ = 0;
};
