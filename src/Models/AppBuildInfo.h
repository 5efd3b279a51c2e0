#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Version, build number, source commit and copyright of this build.
struct AppBuildInfo {
    QString shortVersion;
    QString buildNumber;
    QString gitCommit;
    QString copyright;

    friend bool operator==(const AppBuildInfo&, const AppBuildInfo&) = default;

    static const QString defaultCopyright;
    static const QString helpDocsURL;
    static const QString homepageURL;

    // Reads "CFBundleShortVersionString", "CFBundleVersion", "KorvaneGitCommit" and
    // "NSHumanReadableCopyright"; a missing, non-text or blank value gets its default (dev, 1, local).
    static AppBuildInfo fromInfoDictionary(const std::optional<QVariantMap>& info);
    // The values compiled into this build.
    static AppBuildInfo current();

    // "版本 1.4.2 (57)", localised.
    QString versionDisplayString() const;
};
