// Writes a small seed corpus for every fuzz target: FuzzSeeds <folder> makes <folder>/<Target>/*.
#include "Engine/SpecialFormatFixtures.h"
#include "support/GzipText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// A fixed seed makes each run write the same corpus. The draws form one sequence, so a noise call
// added or resized below changes the random bytes of the seeds after it.
QRandomGenerator random(2026);

QByteArray noise(qint64 size) {
    QByteArray out(size, '\0');
    for (char& b : out) b = char(random.bounded(256));
    return out;
}

// Replaces a file of the same name, so names must differ within a target. A file that does not
// open or a short write gives false.
bool write(const QString& folder, const QString& target, const QString& name, const QByteArray& data) {
    QDir().mkpath(folder + '/' + target);
    QFile file(folder + '/' + target + '/' + name);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Width, height, one choice byte: the parameters the decoder targets read first.
QByteArray parameters(int width, int height, int choice) {
    QByteArray out;
    fixtures::putBe16(out, std::uint16_t(width));
    fixtures::putBe16(out, std::uint16_t(height));
    out.append(char(choice));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Joined with &= below, which still calls write after a failure, so one bad file costs its own
    // seed and the exit status, not the rest of the corpus.
    bool ok = true;

    const QString textures = QStringLiteral("TextureContainerFuzz");
    // 13 × 7 is no multiple of the 4 × 4 block either way, so the blocks at the right and bottom
    // edges lie only partly inside the picture.
    for (const auto& [magic, format] : {std::pair{"PKM 10", 0}, {"PKM 20", 1}, {"PKM 20", 3}, {"PKM 20", 4}}) {
        fixtures::Pkm pkm{.magic = magic, .format = std::uint16_t(format), .width = 13, .height = 7};
        pkm.payload = noise(fixtures::blockCount(13, 7) * (format == 3 ? 16 : 8));
        // magic[4] is the version digit, '1' or '2'; the format number keeps the three "PKM 20"
        // names apart, as in pkm-2-3.
        ok &= write(folder, textures, QStringLiteral("pkm-%1-%2").arg(magic[4]).arg(format), fixtures::build(pkm));
    }
    for (const std::uint32_t format : {0x8C92u, 0x8C93u, 0x87EEu, 0x8D64u}) {
        fixtures::Ktx ktx{.internalFormat = format, .width = 9, .height = 6};
        ktx.keyValue = fixtures::ktxKeyValue("KTXorientation", "S=l,T=u") + fixtures::ktxKeyValue("KTXwriter", "seed");
        ktx.payload = noise(fixtures::blockCount(9, 6) * fixtures::ktxBlockSize(format));
        // The name has the format in base 16: 0x8C92 makes ktx-8c92.
        ok &= write(folder, textures, QStringLiteral("ktx-%1").arg(format, 0, 16), fixtures::build(ktx));
    }
    for (const char* fourCC : {"ATC ", "ATCA", "ATCI"}) {
        fixtures::Dds dds{.fourCC = fourCC, .width = 5, .height = 11};
        // fourCC is a plain pointer; wrapping it compares the text, trailing space included,
        // rather than two addresses.
        dds.payload = noise(fixtures::blockCount(5, 11) * (QByteArray(fourCC) == "ATC " ? 8 : 16));
        // The space belongs to the code inside the file but is cut from the name, giving dds-ATC.
        ok &= write(folder, textures, QStringLiteral("dds-%1").arg(QString::fromLatin1(fourCC).trimmed()),
                    fixtures::build(dds));
    }

    for (int alpha = 0; alpha < 3; ++alpha) {
        QByteArray seed = parameters(10, 6, alpha | 8 | 32);
        // The edge limit, which bit 32 above turns on. It sits between the flag byte and the
        // offset byte because the target reads them in that order.
        fixtures::putBe16(seed, 4);
        // The target subtracts 8 from this byte.
        seed.append(char(8));  // offset 0
        seed.append(noise(fixtures::blockCount(10, 6) * (alpha == 0 ? 8 : 16)));
        ok &= write(folder, QStringLiteral("AtcDecoderFuzz"), QStringLiteral("atc-%1").arg(alpha), seed);
    }

    // The T, H and planar blocks of the decoder tests, then noise.
    const QByteArray modes = fixtures::bytes({0x06, 0x48, 0xC6, 0x3B, 0xF0, 0xF0, 0xFF, 0x00, 0x4B, 0xF2, 0x97, 0x3E,
                                              0xF0, 0xF0, 0xFF, 0x00, 0x40, 0x00, 0xFB, 0xFF, 0x00, 0x00, 0x1F, 0xFF});
    // modes is 24 bytes, which is one row of a picture 12 wide when a block takes 8 bytes. The
    // noise alone, at 16 bytes a block, is enough for the largest format.
    for (int format = 0; format < 3; ++format) {
        const QByteArray seed = parameters(12, 5, format) + modes + noise(fixtures::blockCount(12, 5) * 16);
        ok &= write(folder, QStringLiteral("EtcDecoderFuzz"), QStringLiteral("etc-%1").arg(format), seed);
    }

    const QString photoshop = QStringLiteral("PhotoshopFuzz");
    fixtures::Psd rgb{.resources = fixtures::psdResource(0x040C, "Thumb", noise(7)) + fixtures::psdVersionInfo(true)};
    rgb.imageData = noise(12);
    ok &= write(folder, photoshop, QStringLiteral("rgb-raw"), fixtures::build(rgb));
    fixtures::Psd rgba{
        .channels = 4, .width = 3, .height = 2, .resources = fixtures::psdVersionInfo(false), .compression = 1};
    // 4 channels × 2 lines = 8 runs, each of 3 bytes for the width of 3.
    rgba.imageData =
        fixtures::packBitsChannels({noise(3), noise(3), noise(3), noise(3), noise(3), noise(3), noise(3), noise(3)});
    ok &= write(folder, photoshop, QStringLiteral("rgba-packbits"), fixtures::build(rgba));
    fixtures::Psd grey{.channels = 2, .width = 4, .height = 1, .mode = 1, .compression = 1};
    grey.imageData = fixtures::bytes({0, 2, 0, 5, 0xFD, 77, 3, 1, 2, 3, 4});
    ok &= write(folder, photoshop, QStringLiteral("grey-alpha"), fixtures::build(grey));

    // 6 × 4 pixels in 4 × 4 blocks need two blocks, the second half outside the picture.
    const QByteArray red = fixtures::constantAstcBlock(0xFFFF, 0, 0, 0xFFFF);
    ok &= write(folder, QStringLiteral("AstcFuzz"), QStringLiteral("void-extent"),
                fixtures::astcFile(4, 4, 1, 6, 4, 1, red + red));
    ok &= write(folder, QStringLiteral("AstcFuzz"), QStringLiteral("noise-6x6"),
                fixtures::astcFile(6, 6, 1, 12, 6, 1, noise(32)));

    // A file as Korvane writes it, one as another program or a person might, and an empty one.
    const QString settings = QStringLiteral("SettingsFileFuzz");
    ok &= write(folder, settings, QStringLiteral("typed"),
                R"({
    "korvane.settings.hotkeys": {"type":"bytes","value":"e30="},
    "AppleLanguages": {"type":"list","value":[{"type":"string","value":"en"}]},
    "korvane.export.quality": {"type":"double","value":0.88},
    "korvane.settings.timerDelaySeconds": {"type":"int","value":"5"}
}
)");
    ok &= write(folder, settings, QStringLiteral("plain"),
                "\xEF\xBB\xBF{\"a\\u0041\": [1, 2.5e3, null, {\"k\": \"}\\\"\"}], \"b\" : true,\"a\u0041\":\"x\"}");
    ok &= write(folder, settings, QStringLiteral("empty"), "{}");

    // Drawings with an inline, a linked and no image; plain and compressed.
    const QString svg = QStringLiteral("SvgTextFuzz");
    const QByteArray bmp = fixtures::bytes({'B', 'M'}) + noise(60);
    for (const auto& [name, image] : {std::pair{"inline", "data:image/bmp;base64," + bmp.toBase64()},
                                      {"linked", QByteArray("picture.png")},
                                      {"none", QByteArray()}}) {
        const QByteArray drawing =
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)" +
            (image.isEmpty() ? QByteArray() : R"(<image xlink:href=")" + image + R"("/>)") + "</svg>";
        ok &= write(folder, svg, QString::fromLatin1(name), drawing);
        // The same drawing compressed, which takes the target through Gzip::inflate.
        ok &= write(folder, svg, QString::fromLatin1(name) + QStringLiteral(".svgz"), gzipText(drawing));
    }

    return ok ? 0 : 1;
}
