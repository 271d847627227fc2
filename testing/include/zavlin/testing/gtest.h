/// @file
/// GoogleTest glue for the testing kit (header only; the test links GoogleTest itself):
/// results as assertion results, screens printed in failure messages, and
///
///     EXPECT_SNAPSHOT(session.GetScreen(), "hello/start");
///     ASSERT_SNAPSHOT(screen, "hello/greeting");
///     EXPECT_SCREENS_EQ(actual, expected);
#pragma once

#include <gtest/gtest.h>
#include <zavlin/testing/result.h>
#include <zavlin/testing/screen.h>
#include <zavlin/testing/snapshot.h>

#include <ostream>

namespace Zavlin::Testing {

/// A result as GoogleTest's assertion result, its message kept.
inline ::testing::AssertionResult ToAssertion(const Result& result) {
    if (result) return ::testing::AssertionSuccess() << result.Message();
    return ::testing::AssertionFailure() << result.Message();
}

/// GoogleTest prints a screen written out in full.
inline void PrintTo(const Screen& screen, std::ostream* os) { *os << "\n" << screen.Print(); }

}  // namespace Zavlin::Testing

/// Expects the screen to match the snapshot `name`.
#define EXPECT_SNAPSHOT(screen, name) \
    EXPECT_TRUE(::Zavlin::Testing::ToAssertion(::Zavlin::Testing::MatchSnapshot((screen), (name))))
/// Asserts that the screen matches the snapshot `name`.
#define ASSERT_SNAPSHOT(screen, name) \
    ASSERT_TRUE(::Zavlin::Testing::ToAssertion(::Zavlin::Testing::MatchSnapshot((screen), (name))))
/// Expects two screens to be the same, cell for cell.
#define EXPECT_SCREENS_EQ(actual, expected) \
    EXPECT_TRUE(                            \
        ::Zavlin::Testing::ToAssertion(::Zavlin::Testing::CompareScreens((actual), (expected))))
