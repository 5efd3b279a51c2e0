#pragma once

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <string>

// Switches the process to German number formatting ("1,5") for the life of the object, the way a
// German desktop session leaves it once Qt has started. The locale is compiled into a temporary
// folder when the system has none installed; active() is false when neither works.
class GermanNumbers {
public:
    GermanNumbers() {
        previous_ = QLocale();
        previousC_ = std::setlocale(LC_ALL, nullptr);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || compileAndUse();
    }
    ~GermanNumbers() {
        std::setlocale(LC_ALL, previousC_.c_str());
        QLocale::setDefault(previous_);
    }
    GermanNumbers(const GermanNumbers&) = delete;
    GermanNumbers& operator=(const GermanNumbers&) = delete;

    bool active() const { return active_; }

private:
    bool compileAndUse() {
        static QTemporaryDir folder;
        static const bool compiled =
            folder.isValid() &&
            QProcess::execute(QStringLiteral("localedef"),
                              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                               QStringLiteral("UTF-8"), folder.filePath(QStringLiteral("de_DE.UTF-8"))}) == 0;
        if (!compiled) return false;
        qputenv("LOCPATH", folder.path().toLocal8Bit());
        return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }

    QLocale previous_;
    std::string previousC_;
    bool active_ = false;
};
