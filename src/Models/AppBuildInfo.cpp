/*
 * Fills the build's details from a key-value map, with a default for each value that cannot be
 * used. `current` builds such a map from compile-time macros and sends it through
 * `fromInfoDictionary`, so both ways in follow the same rules.
 */
#include "Models/AppBuildInfo.h"

#include "Models/BuildConfig.h"
#include "Models/L10n.h"

const QString AppBuildInfo::defaultCopyright = QStringLiteral("Copyright © 2026 The Korvane developers");
const QString AppBuildInfo::helpDocsURL = QStringLiteral("https://korvane.org/help/");
const QString AppBuildInfo::homepageURL = QStringLiteral("https://korvane.org/");

namespace {

QString textOr(const QVariantMap& info, const char* key, const QString& fallback) {
    const QVariant value = info.value(QString::fromLatin1(key));
    // The type is checked before converting, since QVariant would turn a number into text: an
    // integer 57 gives the fallback, while " 57 " gives "57".
    if (value.typeId() != QMetaType::QString) return fallback;
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? fallback : text;
}

}  // namespace

AppBuildInfo AppBuildInfo::fromInfoDictionary(const std::optional<QVariantMap>& info) {
    const QVariantMap values = info.value_or(QVariantMap{});
    return AppBuildInfo{
        textOr(values, "CFBundleShortVersionString", QStringLiteral("dev")),
        textOr(values, "CFBundleVersion", QStringLiteral("1")),
        textOr(values, "KorvaneGitCommit", QStringLiteral("local")),
        textOr(values, "NSHumanReadableCopyright", defaultCopyright),
    };
}

AppBuildInfo AppBuildInfo::current() {
    return fromInfoDictionary(QVariantMap{
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral(KORVANE_VERSION)},
        {QStringLiteral("CFBundleVersion"), QStringLiteral(KORVANE_BUILD_NUMBER)},
        {QStringLiteral("KorvaneGitCommit"), QStringLiteral(KORVANE_GIT_COMMIT)},
    });
}

QString AppBuildInfo::versionDisplayString() const {
    return L10n::text(QStringLiteral("版本 %1$@ (%2$@)"), shortVersion, buildNumber);
}
