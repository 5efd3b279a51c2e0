#pragma once

#include <QString>

namespace ChatSteps {

// Whether a line's text reads as a chat's timestamp: a time of day (9:41, 18:20; a colon misread
// as a semicolon too) with nothing beside it but date words and numbers (星期二, 昨天, 下午,
// 3月4日, Yesterday, Tue, PM). Chat programs centre these between the messages, high up as the title
// is: the first of them is no conversation title, taken or offered.
bool readsAsTimestamp(const QString& text);

}  // namespace ChatSteps
