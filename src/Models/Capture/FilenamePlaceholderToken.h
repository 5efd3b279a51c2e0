#pragma once

#include <QString>

// A placeholder offered as an insert chip beside the template field.
struct FilenamePlaceholderToken {
    QString id;     // equal to token
    QString token;  // "{yyyy}"
    QString label;  // already localised

    FilenamePlaceholderToken(QString token, QString label)
        : id(token), token(std::move(token)), label(std::move(label)) {}

    friend bool operator==(const FilenamePlaceholderToken&, const FilenamePlaceholderToken&) = default;
};
