#pragma once

#include <QImage>
#include <QString>

#include <functional>

// An export request that replaces the current mode's standard export while the sheet is shown.
struct CustomExportPayload {
    QString title;
    QString defaultFileName;
    QImage image;
    std::function<void(const QString&)> onExported;
};
