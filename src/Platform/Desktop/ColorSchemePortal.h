#pragma once

#include <QObject>

#include <optional>

// The desktop's light/dark preference from the XDG desktop portal ("org.freedesktop.appearance",
// "color-scheme": 1 dark, 2 light, 0 no preference). Qt 6.4 has no colour-scheme API of its own.
class ColorSchemePortal : public QObject {
    Q_OBJECT
public:
    explicit ColorSchemePortal(QObject* parent = nullptr);

    // True for dark, false for light, none when the portal is missing or has no preference.
    static std::optional<bool> readPrefersDark();
    static std::optional<bool> prefersDarkFromValue(uint colorScheme);

signals:
    void preferenceChanged();

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const class QDBusVariant& value);
};
