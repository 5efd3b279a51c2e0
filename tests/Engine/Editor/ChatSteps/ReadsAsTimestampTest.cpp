#include "Engine/Editor/ChatSteps/ReadsAsTimestamp.h"

#include <gtest/gtest.h>

// A chat's timestamps, as read, and lines that only hold a time among other words.
TEST(ReadsAsTimestampTest, ATimeWithDateWordsOnly) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"星期二 18:20", true},
        {"星二三 22;48", true},  // as the recogniser read 星期三 on a dark desktop chat
        {"昨天 09:30", true},
        {"2026年3月4日 下午3:05", true},
        {"17:15", true},
        {"Yesterday 9:41 PM", true},
        {"Tue 18:20", true},
        {"前端技术交流 (236)", false},
        {"Project Aurora (12)", false},
        {"产品设计讨论组", false},
        {"Standup at 10:30", false},
        {"周末徒步 18:00", false},
        {"星期二", false},  // no time
        {"123:456", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ChatSteps::readsAsTimestamp(QString::fromUtf8(c.text)), c.expected) << c.text;
}
