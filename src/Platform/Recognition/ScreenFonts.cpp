/*
 * Tells which font families marks can be compared in, and hands out the fonts. `needs` is a set of
 * bits, one for each group of families. missing and usable ask the check they are given, while the
 * font lists ask installed itself and are built once, on first use.
 */
#include "Platform/Recognition/ScreenFonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QString>

#include <algorithm>
#include <mutex>
#include <utility>

namespace ScreenFonts {
namespace {

// Simplified family first, Traditional second. A family that serves both stands twice, so the code
// below needs no special case for it.
const std::pair<QString, QString> chineseFamilies[] = {
    {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK TC")},
    {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Zen Hei")},
    {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Micro Hei")},
    {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")},
    {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")}};

const QStringList latinFamilies{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK SC")};

const QStringList symbolFamilies{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")};

QList<QFont> installedOf(const QStringList& families) {
    QList<QFont> fonts;
    for (const QString& family : families) {
        if (installed(family)) fonts.append(QFont(family));
    }
    return fonts;
}

}  // namespace

// Kept per family: every step of every line asks, and each answer goes through fontconfig's alias
// matching (measured: over a quarter of a chat scan's time). The font lists are kept for the
// process's life already, so a family installed later is not used either way.
bool installed(const QString& family) {
    static std::mutex mutex;
    static QHash<QString, bool> known;
    // Held through the lookup and the insertion, as threads share the hash; an absent family's
    // false is kept as well.
    const std::scoped_lock lock(mutex);
    const auto found = known.constFind(family);
    if (found != known.cend()) return *found;
    return known[family] = QFontDatabase::hasFamily(family);
}

QStringList missing(unsigned needs, const Installed& isInstalled) {
    QStringList families;
    const auto add = [&](const QString& family) {
        // Families recur, within a pair and between the groups, and each is to be named once.
        if (!isInstalled(family) && !families.contains(family)) families.append(family);
    };
    if (needs & chineseFonts) {
        for (const auto& [simplified, traditional] : chineseFamilies) {
            add(simplified);
            add(traditional);
        }
    }
    if (needs & latinFonts) std::ranges::for_each(latinFamilies, add);
    if (needs & symbolFonts) std::ranges::for_each(symbolFamilies, add);
    return families;
}

bool usable(unsigned needs, const Installed& isInstalled) {
    // One complete pair is enough for Chinese, while the Latin and symbol groups need every
    // family. With "WenQuanYi Zen Hei" as the sole Chinese family, chineseFonts is usable although
    // missing still names the other seven; so the Chinese bit is masked out of the call below.
    if ((needs & chineseFonts) && std::ranges::none_of(chineseFamilies, [&](const auto& pair) {
            return isInstalled(pair.first) && isInstalled(pair.second);
        })) {
        return false;
    }
    return missing(needs & (latinFonts | symbolFonts), isInstalled).isEmpty();
}

const QList<ChineseFont>& chinese() {
    static const QList<ChineseFont> fonts = [] {
        QList<ChineseFont> found;
        for (const auto& [simplified, traditional] : chineseFamilies) {
            // A pair with one half absent is left out whole, so both fonts of an entry are
            // installed; the table's order is kept.
            if (installed(simplified) && installed(traditional)) found.append({QFont(simplified), QFont(traditional)});
        }
        return found;
    }();
    return fonts;
}

const QList<QFont>& latin() {
    // Absent families are dropped, so the list can be shorter than latinFamilies, or empty, where
    // usable was not asked first.
    static const QList<QFont> fonts = installedOf(latinFamilies);
    return fonts;
}

const QList<QFont>& symbols() {
    static const QList<QFont> fonts = installedOf(symbolFamilies);
    return fonts;
}

}  // namespace ScreenFonts
