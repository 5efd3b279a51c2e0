/*
 * Totals the bytes written to it and drops its copy for good once the total passes the limit.
 */
#include "Engine/SizeCountingDevice.h"

SizeCountingDevice::SizeCountingDevice(qint64 keepLimit) : keepLimit_(keepLimit) { open(QIODevice::WriteOnly); }

std::optional<QByteArray> SizeCountingDevice::keptBytes() const {
    if (overLimit_) return std::nullopt;
    return kept_;
}

qint64 SizeCountingDevice::readData(char*, qint64) { return -1; }

qint64 SizeCountingDevice::writeData(const char* data, qint64 size) {
    count_ += size;
    // `count_` already includes this chunk, so a total equal to the limit is still kept.
    if (!overLimit_ && count_ > keepLimit_) {
        overLimit_ = true;
        kept_ = QByteArray();  // gives the memory back
    }
    if (!overLimit_) kept_.append(data, size);
    return size;
}
