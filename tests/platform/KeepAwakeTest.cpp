#include "platform/KeepAwake.h"

#include <gtest/gtest.h>

#include <utility>

namespace Halvora {
namespace {

TEST(KeepAwakeTest, AnActivityEndsOnceWhicheverWayItEnds)
{
    int ends = 0;
    {
        KeepAwake activity([&] { ++ends; });
        EXPECT_TRUE(activity.isActive());
        KeepAwake moved = std::move(activity);
        EXPECT_FALSE(activity.isActive());
        moved.end();
        moved.end();
        EXPECT_FALSE(moved.isActive());
    }
    EXPECT_EQ(ends, 1);

    {
        KeepAwake held([&] { ++ends; });
        held = KeepAwake([&] { ends += 10; }); // the replaced activity ends at once
        EXPECT_EQ(ends, 2);
    }
    EXPECT_EQ(ends, 12);
}

TEST(KeepAwakeTest, BeginNeverFails)
{
    KeepAwake activity = KeepAwake::begin(QStringLiteral("Talvo Sprachmodell wird trainiert"));
    activity.end();
}

} // namespace
} // namespace Halvora
