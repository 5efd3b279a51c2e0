#include "Engine/Editor/ChatSteps/ReadsAsTimestamp.h"

#include <QRegularExpression>

namespace ChatSteps {

bool readsAsTimestamp(const QString& text) {
    static const QRegularExpression time(QStringLiteral(R"((^|[^\d])\d{1,2}\s?[:;：]\s?\d{2}($|[^\d]))"));
    if (!time.match(text).hasMatch()) return false;
    // Date words, the characters of Chinese dates (the recogniser may misread 星期二 as 星二三, so
    // the characters, not the words), numbers, and the time's own marks.
    static const QRegularExpression dateWord(
        QStringLiteral(
            R"(\b(yesterday|today|mon|tue|wed|thu|fri|sat|sun|monday|tuesday|wednesday|thursday|friday|)"
            R"(saturday|sunday|jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec|am|pm|a\.m\.|p\.m\.)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rest(
        QStringLiteral(R"([\d\s:;：,./\-年月日号星期周一二三四五六七日天昨今前上下午晚凌晨中早]+)"));
    QString left = text;
    left.remove(dateWord);
    left.remove(rest);
    return left.isEmpty();
}

}  // namespace ChatSteps
