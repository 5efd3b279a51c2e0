/*
 * Builds small image and PDF files as byte arrays in memory. For PKM, KTX, DDS and Photoshop a
 * struct holds the header fields with their defaults, and an overload of build() lays them out in
 * file order; ASTC and PDF have functions of their own. The binary formats are put together with
 * the byte helpers at the top, which fix the byte order whatever the host uses. The builders do
 * not check that fields agree with each other or with the payload.
 */
#pragma once

// Builders for small texture, Photoshop and PDF files, used by the tests and by the fuzz seed
// generator. Every field is settable so that tests can craft broken and hostile files.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace fixtures {

// The high byte goes first, so 0x1234 becomes 12 34. PKM and Photoshop need this order, KTX and
// DDS the opposite one.
inline void putBe16(QByteArray& out, std::uint16_t v) { out.append(char(v >> 8)).append(char(v)); }
inline void putBe32(QByteArray& out, std::uint32_t v) {
    putBe16(out, std::uint16_t(v >> 16));
    putBe16(out, std::uint16_t(v));
}
inline void putLe32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i)));
}
// Overwrites in place, so the four bytes must exist already; the DDS builder makes room with a
// zeroed header.
inline void setLe32(QByteArray& out, qint64 at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = char(v >> (8 * i));
}
// Taking int lets values above 127, such as 0xAB, stand in the braces, where a signed char would
// be a narrowing error.
inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}
inline QByteArray repeated(const QByteArray& block, qint64 count) {
    QByteArray out;
    out.reserve(block.size() * count);
    for (qint64 i = 0; i < count; ++i) out.append(block);
    return out;
}
// Counts 4x4 blocks with each side rounded up: 5x4 pixels need 2x1 blocks. A side of 0 gives no
// blocks.
inline qint64 blockCount(qint64 width, qint64 height) { return (width + 3) / 4 * ((height + 3) / 4); }

// Writes `data` to `name` in `dir` and gives the path.
inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
    QFile file(dir.filePath(name));
    // The path is returned even if opening fails, so a failure shows only when the path is read.
    if (file.open(QIODevice::WriteOnly)) file.write(data);
    return file.fileName();
}

// ---- PKM ----
struct Pkm {
    QByteArray magic = "PKM 20";
    std::uint16_t format = 1;
    std::uint16_t width = 4, height = 4;
    std::optional<std::uint16_t> extendedWidth, extendedHeight;  // default: rounded up to 4
    QByteArray payload;                                          // default: zero blocks
};
inline QByteArray build(const Pkm& pkm) {
    QByteArray out = pkm.magic;
    putBe16(out, pkm.format);
    // The size is written twice, first rounded up to whole blocks (5 becomes 8), then as it is.
    // Setting the extended fields makes the two disagree.
    putBe16(out, pkm.extendedWidth.value_or(std::uint16_t((pkm.width + 3) / 4 * 4)));
    putBe16(out, pkm.extendedHeight.value_or(std::uint16_t((pkm.height + 3) / 4 * 4)));
    putBe16(out, pkm.width);
    putBe16(out, pkm.height);
    const int block = pkm.format == 3 ? 16 : 8;
    // Only a null payload is replaced by zero blocks. One that is empty but not null is written as
    // it is, giving a file that ends after the header. The other builders with a default payload
    // do the same.
    out.append(pkm.payload.isNull() ? QByteArray(blockCount(pkm.width, pkm.height) * block, '\0') : pkm.payload);
    return out;
}

// ---- KTX 1.1 ----
inline const QByteArray ktxIdentifier = bytes({0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'});

// The length counts key, separating zero and value, but not the padding. Key ab with value cd has
// length 5 and is padded from 9 to 12 bytes, so the next item starts on a multiple of four.
inline QByteArray ktxKeyValue(const QByteArray& key, const QByteArray& value) {
    QByteArray pair = key + QByteArray(1, '\0') + value;
    QByteArray out;
    putLe32(out, std::uint32_t(pair.size()));
    out.append(pair);
    while (out.size() % 4) out.append('\0');
    return out;
}

// Counts such as faces and mipLevels change only the header: build() writes one image size and one
// payload whatever they say. Changing endianness does not swap the other fields either.
struct Ktx {
    std::uint32_t endianness = 0x04030201;
    std::uint32_t glType = 0, glFormat = 0;
    std::uint32_t internalFormat = 0x8C92;
    std::uint32_t width = 4, height = 4, depth = 0, arrayElements = 0, faces = 1, mipLevels = 1;
    QByteArray keyValue;
    std::optional<std::uint32_t> imageSize;  // default: the payload's size
    QByteArray payload;                      // default: zero blocks of the format's size
};
// Any value other than these two counts as 8 bytes per block, so an unknown format still gets a
// payload.
inline int ktxBlockSize(std::uint32_t internalFormat) {
    return internalFormat == 0x8C93 || internalFormat == 0x87EE ? 16 : 8;
}
inline QByteArray build(const Ktx& ktx) {
    QByteArray out = ktxIdentifier;
    // Thirteen 32-bit fields after the 12-byte identifier make a 64-byte header. Readers find each
    // field by its position, so the order must stay.
    for (std::uint32_t v :
         {ktx.endianness, ktx.glType, 1u, ktx.glFormat, ktx.internalFormat, 0x1907u, ktx.width, ktx.height, ktx.depth,
          ktx.arrayElements, ktx.faces, ktx.mipLevels, std::uint32_t(ktx.keyValue.size())})
        putLe32(out, v);
    out.append(ktx.keyValue);
    const QByteArray payload =
        ktx.payload.isNull() ? QByteArray(blockCount(ktx.width, ktx.height) * ktxBlockSize(ktx.internalFormat), '\0')
                             : ktx.payload;
    // A set imageSize leaves the payload alone, so it can claim more or fewer bytes than follow.
    putLe32(out, ktx.imageSize.value_or(std::uint32_t(payload.size())));
    out.append(payload);
    return out;
}

// ---- DDS ----
struct Dds {
    QByteArray fourCC = "ATC ";
    std::uint32_t width = 4, height = 4;
    std::uint32_t headerSize = 124, pixelFormatSize = 32, pixelFormatFlags = 4;
    QByteArray payload;  // default: zero blocks
};
inline QByteArray build(const Dds& dds) {
    QByteArray out = "DDS ";
    // With the magic the header takes 128 bytes, and the offsets below count from the start of the
    // file. Fields not set stay zero.
    out.append(QByteArray(124, '\0'));
    setLe32(out, 4, dds.headerSize);
    setLe32(out, 12, dds.height);
    setLe32(out, 16, dds.width);
    setLe32(out, 76, dds.pixelFormatSize);
    setLe32(out, 80, dds.pixelFormatFlags);
    // A longer code is cut to four bytes; a shorter one leaves zeros behind it.
    for (int i = 0; i < 4 && i < dds.fourCC.size(); ++i) out[84 + i] = dds.fourCC[i];
    const int block = dds.fourCC == "ATC " ? 8 : 16;
    out.append(dds.payload.isNull() ? QByteArray(blockCount(dds.width, dds.height) * block, '\0') : dds.payload);
    return out;
}

// ---- Photoshop ----
inline QByteArray psdResource(std::uint16_t id, const QByteArray& name, const QByteArray& data) {
    // Name and data are each padded to an even length, the name together with its length byte, so
    // an empty name takes two zero bytes. The size field holds the unpadded length: 3 bytes of
    // data are announced as 3 and stored as 4.
    QByteArray out = "8BIM";
    putBe16(out, id);
    out.append(char(name.size())).append(name);
    if ((1 + name.size()) % 2) out.append('\0');
    putBe32(out, std::uint32_t(data.size()));
    out.append(data);
    if (data.size() % 2) out.append('\0');
    return out;
}
// Version information whose fifth byte says whether merged (composite) data is present.
inline QByteArray psdVersionInfo(bool hasComposite) {
    return psdResource(0x0421, {}, bytes({0, 0, 0, 1, hasComposite ? 1 : 0, 0, 0, 0}));
}

// imageData has no default filling: unless it is set, the file ends after the compression field.
struct Psd {
    std::uint16_t version = 1, channels = 3;
    std::uint32_t width = 2, height = 2;
    std::uint16_t depth = 8, mode = 3;  // 3 RGB, 1 greyscale
    QByteArray colourModeData;
    QByteArray resources;
    QByteArray layers;
    std::uint16_t compression = 0;
    QByteArray imageData;  // after the compression field
};
inline QByteArray build(const Psd& psd) {
    QByteArray out = "8BPS";
    putBe16(out, psd.version);
    out.append(QByteArray(6, '\0'));
    putBe16(out, psd.channels);
    putBe32(out, psd.height);
    putBe32(out, psd.width);
    putBe16(out, psd.depth);
    putBe16(out, psd.mode);
    // Each section is a four-byte length and then its content, so an empty one is just a zero
    // length.
    for (const QByteArray* section : {&psd.colourModeData, &psd.resources, &psd.layers}) {
        putBe32(out, std::uint32_t(section->size()));
        out.append(*section);
    }
    putBe16(out, psd.compression);
    out.append(psd.imageData);
    return out;
}
// PackBits rows: one literal run per row (rows up to 128 bytes), after the table of row sizes.
inline QByteArray packBitsChannels(const std::vector<QByteArray>& rows) {
    QByteArray table, data;
    for (const QByteArray& row : rows) {
        // The table counts the control byte too, so a row of 4 bytes is listed as 5.
        putBe16(table, std::uint16_t(row.size() + 1));
        // Control byte n - 1 announces n literal bytes, which makes 127 the largest. A row needs
        // at least one byte, because -1 would mean a repeat.
        data.append(char(row.size() - 1)).append(row);
    }
    return table + data;
}

// ---- ASTC ----
// A void-extent block: one constant LDR colour, four UNORM16 channels.
inline QByteArray constantAstcBlock(int r, int g, int b, int a) {
    // Eight fixed bytes and four 16-bit channels, low byte first, make up the 16 bytes of a block.
    // Full strength is 65535, not 255.
    QByteArray block = bytes({0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    for (int channel : {r, g, b, a}) block.append(char(channel & 0xFF)).append(char(channel >> 8));
    return block;
}
inline QByteArray astcFile(int blockX, int blockY, int blockZ, int width, int height, int depth,
                           const QByteArray& blocks) {
    QByteArray out = bytes({0x13, 0xAB, 0xA1, 0x5C, blockX, blockY, blockZ});
    // Each size takes three bytes, low byte first: 300 becomes 2C 01 00.
    for (int size : {width, height, depth}) out.append(char(size)).append(char(size >> 8)).append(char(size >> 16));
    return out + blocks;
}

// ---- PDF ----
struct PdfPage {
    QRectF mediaBox{0, 0, 200, 100};
    std::optional<QRectF> cropBox;
    int rotate = 0;
    QByteArray content;
};
inline QByteArray pdfBox(const QRectF& r) {
    // PDF gives two opposite corners with y running upwards, so top() is the lower edge here and
    // nothing is flipped.
    return QStringLiteral("[%1 %2 %3 %4]").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()).toLatin1();
}
// `locked` adds a standard security handler whose user password is not empty.
inline QByteArray pdfDocument(const std::vector<PdfPage>& pages, bool locked = false) {
    std::vector<QByteArray> objects;
    QByteArray kids;
    // Object numbers follow from the order of the pushes below: 1 is the catalog, 2 the page tree,
    // and page i takes 3 + 2i with its content in 4 + 2i. Two pages use 3 to 6. Another order
    // would make these references point at the wrong objects.
    for (std::size_t i = 0; i < pages.size(); ++i) kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(pages.size())) +
                      " >>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PdfPage& page = pages[i];
        QByteArray dict = "<< /Type /Page /Parent 2 0 R /MediaBox " + pdfBox(page.mediaBox);
        if (page.cropBox) dict += " /CropBox " + pdfBox(*page.cropBox);
        if (page.rotate) dict += " /Rotate " + QByteArray::number(page.rotate);
        dict += " /Contents " + QByteArray::number(4 + 2 * i) + " 0 R >>";
        objects.push_back(dict);
        objects.push_back("<< /Length " + QByteArray::number(page.content.size()) + " >>\nstream\n" + page.content +
                          "\nendstream");
    }
    const QByteArray id = "<0123456789ABCDEF0123456789ABCDEF>";
    if (locked) {
        const QByteArray filler(64, 'A');
        objects.push_back("<< /Filter /Standard /V 1 /R 2 /O <" + filler + "> /U <" + QByteArray(64, 'C') +
                          "> /P -44 >>");
    }
    QByteArray out = "%PDF-1.4\n";
    std::vector<qint64> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is where the object begins, as the xref table
        // requires.
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qint64 xref = out.size();
    out += "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, ten digits and ten more characters, so the space before
    // the line end has to stay.
    for (qint64 offset : offsets) out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) + " /Root 1 0 R /ID [" + id + " " +
           id + "]";
    // The security handler was pushed last, so its number equals the object count: 7 for two
    // pages.
    if (locked) out += " /Encrypt " + QByteArray::number(qsizetype(objects.size())) + " 0 R";
    out += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace fixtures
