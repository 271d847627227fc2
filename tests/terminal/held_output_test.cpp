// Output held while no window is shown: nothing reaches where the program's output pointed until
// the hold is written out, then everything, once, in the order it was written on any of the held
// descriptors.
#include "platform/terminal/held_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace Zavlin::Terminal {
namespace {

class HeldOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(pipe, O_NONBLOCK | O_CLOEXEC), 0);
        out = ::fcntl(pipe[1], F_DUPFD_CLOEXEC, 20);
        err = ::fcntl(pipe[1], F_DUPFD_CLOEXEC, 20);
        ASSERT_GE(out, 0);
        ASSERT_GE(err, 0);
    }
    void TearDown() override {
        HeldOutput::Stop();
        for (const int fd : {pipe[0], pipe[1], out, err}) ::close(fd);
    }
    void Write(int fd, const std::string& text) {
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // What the pipe holds now.
    std::string Arrived() {
        std::string all;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<size_t>(n));
        return all;
    }
    int pipe[2] = {-1, -1};
    int out = -1, err = -1;
};

TEST_F(HeldOutputTest, HeldTextArrivesOnlyWhenWrittenOutInTheOrderWritten) {
    Write(out, "before ");
    HeldOutput::HoldAnyway({out, err});
    Write(out, "one ");
    Write(err, "two ");
    Write(out, "three");
    EXPECT_EQ(Arrived(), "before ");
    HeldOutput::Stop();  // a window is shown: its output goes where it went, the rest stays held
    Write(out, "[shown] ");
    HeldOutput::HoldAnyway({out, err});
    Write(err, " four");
    EXPECT_EQ(Arrived(), "[shown] ");
    HeldOutput::WriteOut();
    EXPECT_EQ(Arrived(), "one two three four");
    Write(out, " after");
    HeldOutput::WriteOut();
    EXPECT_EQ(Arrived(), " after") << "written once, and nothing held any more";
}

TEST_F(HeldOutputTest, OnlyTerminalsAreHeld) {
    HeldOutput::Hold({out});  // a pipe, as when the output is redirected: it keeps what it gets
    Write(out, "piped");
    EXPECT_EQ(Arrived(), "piped");
}

}  // namespace
}  // namespace Zavlin::Terminal
