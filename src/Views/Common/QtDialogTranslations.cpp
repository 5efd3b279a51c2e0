/*
 * Keeps at most one translator of its own on the application, removing the previous one before it
 * tries the next.
 */
#include "Views/Common/QtDialogTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace QtDialogTranslations {

bool install(InterfaceLanguage language) {
    // The application owns the translator and may delete it first; the pointer then reads null.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // Both cases count as success: there is nothing to load, or nothing to install it on.
    if (language != InterfaceLanguage::simplifiedChinese || !QCoreApplication::instance()) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt" pulls in qtbase, which holds the dialogs' texts.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China), QStringLiteral("qt"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace QtDialogTranslations
