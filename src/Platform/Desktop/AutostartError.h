#pragma once

#include <QString>

// Why the login item could not be changed.
struct AutostartError {
    QString path;
    QString reason;

    QString localizedDescription() const;
};
