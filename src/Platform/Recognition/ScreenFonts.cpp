#include "Platform/Recognition/ScreenFonts.h"

#include <QFontDatabase>
#include <QString>

#include <utility>

namespace ScreenFonts {

const QList<ChineseFont>& chinese() {
    static const QList<ChineseFont> fonts = [] {
        const std::pair<QString, QString> families[] = {
            {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK TC")},
            {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Zen Hei")},
            {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Micro Hei")},
            {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")},
            {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")}};
        QList<ChineseFont> installed;
        for (const auto& [simplified, traditional] : families) {
            if (QFontDatabase::hasFamily(simplified) && QFontDatabase::hasFamily(traditional)) {
                installed.append({QFont(simplified), QFont(traditional)});
            }
        }
        return installed;
    }();
    return fonts;
}

const QList<QFont>& latin() {
    static const QList<QFont> fonts{QFont(QStringLiteral("DejaVu Sans")), QFont(QStringLiteral("DejaVu Sans Mono")),
                                    QFont(QStringLiteral("Liberation Sans")),
                                    QFont(QStringLiteral("Noto Sans CJK SC"))};
    return fonts;
}

const QList<QFont>& symbols() {
    static const QList<QFont> fonts{QFont(QStringLiteral("Noto Sans CJK SC")), QFont(QStringLiteral("DejaVu Sans"))};
    return fonts;
}

}  // namespace ScreenFonts
