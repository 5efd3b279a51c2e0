#pragma once

#include <QByteArray>
#include <QIODevice>

#include <optional>

// Where an encoding goes when only its size is wanted: the bytes are kept while they stay within
// `keepLimit` (so a small file can be written later without encoding again) and only counted past it,
// so a large output never sits in memory whole.
class SizeCountingDevice : public QIODevice {
public:
    explicit SizeCountingDevice(qint64 keepLimit);

    qint64 count() const { return count_; }
    // Every byte written, unless the limit was passed.
    std::optional<QByteArray> keptBytes() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 keepLimit_;
    qint64 count_ = 0;
    bool overLimit_ = false;
    QByteArray kept_;
};
