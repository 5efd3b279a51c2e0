#include "Platform/Desktop/SymbolIcons.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

bool hasInk(const QPixmap& pixmap, const QColor& color) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 128) {
                // Tinted: whatever is drawn is drawn in the requested colour.
                EXPECT_NEAR(pixel.red(), color.red(), 2);
                EXPECT_NEAR(pixel.blue(), color.blue(), 2);
                return true;
            }
        }
    }
    return false;
}

TEST(SymbolIconsTest, EveryKitSymbolDrawsInTheRequestedColour) {
    const char* symbols[] = {"photo.on.rectangle",
                             "square.and.pencil",
                             "square.stack.3d.down.right",
                             "rectangle.split.2x2",
                             "square.grid.2x2.fill",
                             "pin",
                             "photo",
                             "minus.magnifyingglass",
                             "plus.magnifyingglass",
                             "folder.badge.plus",
                             "doc.on.clipboard",
                             "arrow.counterclockwise",
                             "xmark",
                             "ellipsis",
                             "text.viewfinder",
                             "no.such.symbol"};
    for (const char* symbol : symbols) {
        EXPECT_TRUE(hasInk(SymbolIcons::pixmap(symbol, 16, QColor(200, 30, 40), 2), QColor(200, 30, 40))) << symbol;
    }
}

// Drawn small (the tick in a tile's 20-point check box is 10 points), a glyph keeps its shape: the
// theme's smallest sizes are badges that would tint into a filled square.
TEST(SymbolIconsTest, SmallGlyphsKeepTheirShape) {
    for (const int side : {8, 10, 12}) {
        SCOPED_TRACE(side);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            SymbolIcons::paint(painter, QRectF(0, 0, side, side), QStringLiteral("checkmark"), Qt::white);
        }
        int inked = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) inked += qAlpha(image.pixel(x, y)) > 128;
        }
        EXPECT_GT(inked, 0);
        EXPECT_LT(inked, side * side / 2) << "a filled square, not a tick";
    }
}

TEST(SymbolIconsTest, MappedNamesExistInTheBreezeTheme) {
    for (const char* symbol : {"pin", "photo", "xmark", "ellipsis", "folder.badge.plus", "doc.on.clipboard", "pencil",
                               "doc.on.doc", "doc.on.doc.fill", "square.and.arrow.down", "arrow.up.and.down",
                               "camera.fill", "checkmark.circle.fill", "info.circle", "exclamationmark.triangle.fill",
                               "exclamationmark.triangle", "photo.on.rectangle.angled", "doc.zipper"}) {
        EXPECT_FALSE(SymbolIcons::breezeName(symbol).isEmpty()) << symbol;
        EXPECT_TRUE(SymbolIcons::hasThemeIcon(symbol)) << symbol;
    }
    EXPECT_TRUE(SymbolIcons::breezeName("no.such.symbol").isEmpty());
}

}  // namespace

namespace {

// Symbol names as the sources spell them: dotted names anywhere, single words where the line or
// the function around it is about a symbol or an icon, or after a Chinese title in a table row of a
// file whose rows have a symbol field.
QSet<QString> symbolNamesInSources() {
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z0-9]+(?:\.[a-z0-9]+)*)")re"));
    static const QRegularExpression symbolContext(QStringLiteral("symbol|icon|systemimage"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression chineseLiteral(QStringLiteral("\"[^\"]*[\\x{4e00}-\\x{9fff}][^\"]*\""));
    static const QRegularExpression symbolField(
        QStringLiteral(R"re(\b(const char\s*\*|QString)\s+\w*(symbol|icon|systemImage)\w*\s*;)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notASymbol(QStringLiteral(R"re((setObjectName|text)\((QStringLiteral\()?$)re"));
    QSet<QString> names;
    QDirIterator files(QStringLiteral(KORVANE_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QStringLiteral("/SymbolIcons.cpp"))) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString source = QString::fromUtf8(file.readAll());
        const bool hasSymbolRows = symbolField.match(source).hasMatch();
        bool inSymbolFunction = false;
        for (const QString& line : source.split(u'\n')) {
            if (!line.isEmpty() && !line.front().isSpace() && line.front() != u'}' && line.contains(u'(')) {
                inSymbolFunction = symbolContext.match(line.left(line.indexOf(u'('))).hasMatch();
            }
            const bool wordsAreSymbols = inSymbolFunction || symbolContext.match(line).hasMatch();
            // In a table row the symbol follows the title; an id before it is not one.
            const QRegularExpressionMatch title = chineseLiteral.match(line);
            const qsizetype rowSymbolsFrom =
                hasSymbolRows && line.contains(u'{') && title.hasMatch() ? title.capturedEnd() : line.size() + 1;
            for (const auto& match : literal.globalMatch(line)) {
                const QString name = match.captured(1);
                const bool rowSymbol = match.capturedStart() >= rowSymbolsFrom;
                if (notASymbol.match(line.left(match.capturedStart())).hasMatch()) continue;
                if (name.startsWith(QStringLiteral("org.")) || name.startsWith(QStringLiteral("korvane."))) continue;
                const bool dotted = name.contains(u'.') && name.contains(QRegularExpression(QStringLiteral("[a-z]")));
                if (dotted || ((wordsAreSymbols || rowSymbol) && name.size() > 1 && name.front().isLetter()))
                    names.insert(name);
            }
        }
    }
    return names;
}

TEST(SymbolIconsTest, EverySymbolNameInTheSourcesHasAnIconOfItsOwn) {
    const QSet<QString> names = symbolNamesInSources();
    // The walk itself must see the names it is meant to catch.
    for (const char* known : {"timer", "gearshape", "pin.slash", "cursorarrow", "viewfinder", "crop"}) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(known))) << known;
    }
    for (const QString& name : names) {
        EXPECT_TRUE(SymbolIcons::hasOwnIcon(name)) << name.toStdString() << " falls back to the stand-in square";
    }
}

TEST(SymbolIconsTest, DifferentSymbolsGetDifferentIcons) {
    // A filled variant may share its outline's icon; any other two names shown side by side
    // (undo beside revert, the tray's actions) must not look alike.
    QHash<QString, QString> symbolOfIcon;
    for (const QString& name : symbolNamesInSources()) {
        const QString icon = SymbolIcons::breezeName(name);
        if (icon.isEmpty()) continue;
        QString base = name;
        base.remove(QRegularExpression(QStringLiteral("\\.fill$")));
        const auto seen = symbolOfIcon.constFind(icon);
        if (seen != symbolOfIcon.constEnd()) {
            EXPECT_EQ(seen->toStdString(), base.toStdString()) << "both show " << icon.toStdString();
        } else {
            symbolOfIcon.insert(icon, base);
        }
    }
}

}  // namespace
