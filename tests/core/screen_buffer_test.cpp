#include "core/screen_buffer.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"

namespace Zavlin::Testing {
namespace {

using ScreenBufferTest = ConsoleTest;

TEST_F(ScreenBufferTest, ConstructionActivatesBufferAndHidesCursor) {
    EXPECT_TRUE(VC::ScreenBufferActive());
    EXPECT_FALSE(VC::CursorVisible());
    EXPECT_EQ(VC::CursorSize(), 25u);
    EXPECT_FALSE(screen()->IsDirty());
}

}  // namespace
}  // namespace Zavlin::Testing
