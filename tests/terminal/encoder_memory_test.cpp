// What the frame encoder keeps is bounded by the grid, however large a size the terminal
// reports. Every allocation of this program is watched for the largest one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/terminal/frame_encoder.h"
#include "terminal_screens.h"

namespace {
std::atomic<size_t> largest{0};
}

void* operator new(size_t size) {
    size_t seen = largest.load();
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace Zavlin::Terminal {
namespace {

TEST(FrameEncoderMemory, AHugeTerminalCostsNoMoreThanTheGrid) {
    Testing::ScreenImage g = Testing::StartScreen();  // 120 x 30
    FrameEncoder encoder(120, 30);
    std::string out;
    for (const auto& [columns, rows] : {std::pair{10000, 10000}, {32767, 32767}, {120, 30}}) {
        encoder.SetTerminalSize(columns, rows);
        out.clear();
        largest = 0;
        encoder.EncodeFrame(g.Cells().data(), g.Columns(), g.Rows(), out);
        ASSERT_LT(largest.load(), 64u * 1024) << columns << " x " << rows;
        EXPECT_NE(out.find("Soubor"), std::string::npos);
    }
}

}  // namespace
}  // namespace Zavlin::Terminal
