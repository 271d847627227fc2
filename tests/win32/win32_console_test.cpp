// The Windows console backend's screen calls, run inside a real console (wineconsole on a virtual
// X display, or a Windows console): what goes through platform/console.h is read back with the
// console's own calls and with zavlin-console-reader from another process. The keyboard is tested
// in win32_input_test.cpp and win32_contract_test.cpp.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console_keys.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/windows_api.h"
#include "support/utf8.h"

namespace Zavlin::Testing {
namespace {

namespace C = Zavlin::Console;

constexpr char16_t kSample[] = u"═║╔╗╚╝ ěščřžýáíéůú ĚŠČŘŽÝÁÍÉŮÚ Zavlin 0123456789";

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring own(path, n);
    return own.substr(0, own.find_last_of(L"\\/") + 1);
}

std::wstring ScratchFolder() {
    if (!ControlFolder().empty()) return ControlFolder() + L"\\";
    wchar_t temp[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp, n);
}

std::string ReadFileText(const std::wstring& path) {
    std::string out;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return out;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, static_cast<DWORD>(sizeof chunk), &got, nullptr) && got > 0)
        out.append(chunk, got);
    CloseHandle(file);
    return out;
}

// What zavlin-console-reader, a separate process in this console, sees on the screen: the lines
// of its dump (header, "text", rows, "attributes", rows).
std::vector<std::string> DumpFromAnotherProcess() {
    const std::wstring output = ScratchFolder() + L"win32-test-screen.txt";
    DeleteFileW(output.c_str());
    std::wstring commandLine =
        L"\"" + OwnFolder() + L"zavlin-console-reader.exe\" \"" + output + L"\"";
    STARTUPINFOW startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start zavlin-console-reader (error " << GetLastError() << ")";
        return {};
    }
    const DWORD waited = WaitForSingleObject(process.hProcess, 20000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "zavlin-console-reader did not finish";
    EXPECT_EQ(code, 0u) << "zavlin-console-reader failed";
    std::vector<std::string> lines;
    const std::string text = ReadFileText(output);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Row y of the reader's dump, as UTF-8.
std::string DumpedRow(const std::vector<std::string>& dump, int y) {
    for (size_t i = 0; i < dump.size(); ++i)
        if (dump[i] == "text" && i + 1 + static_cast<size_t>(y) < dump.size())
            return dump[i + 1 + static_cast<size_t>(y)];
    return "<no row " + std::to_string(y) + " in the dump>";
}

std::vector<CHAR_INFO> ReadBack(HANDLE console, SMALL_RECT rect) {
    const int w = rect.Right - rect.Left + 1;
    const int h = rect.Bottom - rect.Top + 1;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(w) * static_cast<size_t>(h));
    SMALL_RECT region = rect;
    EXPECT_TRUE(ReadConsoleOutputW(console, cells.data(),
                                   COORD{static_cast<SHORT>(w), static_cast<SHORT>(h)}, COORD{0, 0},
                                   &region));
    return cells;
}

// A grid of the given size: the sample text over and over, a different attribute in each cell.
std::vector<C::CharInfo> SampleGrid(int w, int h, size_t seed = 0) {
    constexpr size_t kLength = sizeof kSample / sizeof kSample[0] - 1;
    std::vector<C::CharInfo> grid(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = {kSample[(i + seed) % kLength], static_cast<uint16_t>((i * 37 + seed) & 0xFF)};
    return grid;
}

class ConsoleBuffer : public ::testing::Test {
  protected:
    void SetUp() override {
        buffer = C::CreateConsoleScreenBuffer(C::kGenericRead | C::kGenericWrite,
                                              C::kFileShareRead | C::kFileShareWrite, nullptr,
                                              C::kConsoleTextmodeBuffer, nullptr);
        ASSERT_NE(buffer, nullptr) << "no console: run this program in a console (wineconsole)";
        ASSERT_TRUE(C::SetConsoleActiveScreenBuffer(buffer));
        ASSERT_TRUE(::GetConsoleScreenBufferInfo(buffer, &info));
    }
    void TearDown() override {
        if (buffer) CloseHandle(buffer);
    }
    SHORT Width() const { return static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1); }
    SHORT Height() const {
        return static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    }

    HANDLE buffer = nullptr;
    CONSOLE_SCREEN_BUFFER_INFO info{};
};

TEST_F(ConsoleBuffer, CreatedBufferIsWhatTheConsoleShowsOnceActive) {
    const std::u16string first = u"první ║ buffer";
    const std::u16string second = u"druhý ═ buffer";
    std::vector<C::CharInfo> row;
    for (char16_t c : first) row.push_back({c, 0x1F});
    C::SmallRect region{0, 0, static_cast<int16_t>(first.size() - 1), 0};
    ASSERT_TRUE(C::WriteConsoleOutputW(buffer, row.data(), {static_cast<int16_t>(row.size()), 1},
                                       {0, 0}, &region));
    EXPECT_EQ(DumpedRow(DumpFromAnotherProcess(), 0).substr(0, Utf8(first).size()), Utf8(first));

    // A second buffer is written while hidden and reaches the screen only when made active.
    HANDLE other = C::CreateConsoleScreenBuffer(C::kGenericRead | C::kGenericWrite,
                                                C::kFileShareRead | C::kFileShareWrite, nullptr,
                                                C::kConsoleTextmodeBuffer, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    row.clear();
    for (char16_t c : second) row.push_back({c, 0x2E});
    region = {0, 0, static_cast<int16_t>(second.size() - 1), 0};
    ASSERT_TRUE(C::WriteConsoleOutputW(other, row.data(), {static_cast<int16_t>(row.size()), 1},
                                       {0, 0}, &region));
    EXPECT_EQ(DumpedRow(DumpFromAnotherProcess(), 0).substr(0, Utf8(first).size()), Utf8(first));
    ASSERT_TRUE(C::SetConsoleActiveScreenBuffer(other));
    EXPECT_EQ(DumpedRow(DumpFromAnotherProcess(), 0).substr(0, Utf8(second).size()), Utf8(second));
    ASSERT_TRUE(C::SetConsoleActiveScreenBuffer(buffer));
    CloseHandle(other);
}

// A wide character reaches the console in two cells marked leading and trailing; what a cell
// cannot hold (a character outside the BMP, a letter with its mark) as what it can, as wide.
TEST_F(ConsoleBuffer, WideCharactersAndLongerOnesAsTheConsoleTakesThem) {
    const std::u16string texts = u"\U0001F600e\u0301\U0001D400";
    const uint32_t ends[] = {2, 4, 6};
    ASSERT_TRUE(C::WriteConsoleClusters(buffer, texts.data(), ends, 3));
    constexpr uint16_t kLead = C::kCommonLvbLeadingByte;
    constexpr uint16_t kTrail = C::kCommonLvbTrailingByte;
    const char16_t emoji = C::kClusterFirst;
    const char16_t accented = C::kClusterFirst + 1;
    const char16_t narrow = C::kClusterFirst + 2;
    const std::vector<C::CharInfo> row = {{u'a', 0x1F},           {u'漢', 0x1F | kLead},
                                          {u'漢', 0x1F | kTrail}, {emoji, 0x1F | kLead},
                                          {emoji, 0x1F | kTrail}, {accented, 0x1F},
                                          {narrow, 0x1F},         {u'b', 0x1F}};
    C::SmallRect region{0, 0, static_cast<int16_t>(row.size() - 1), 0};
    ASSERT_TRUE(C::WriteConsoleOutputW(buffer, row.data(), {static_cast<int16_t>(row.size()), 1},
                                       {0, 0}, &region));
    const std::vector<CHAR_INFO> cells =
        ReadBack(buffer, SMALL_RECT{0, 0, static_cast<SHORT>(row.size() - 1), 0});
    const char16_t expected[] = {u'a', u'漢', u'漢', u'\uFF1F', u'\uFF1F', u'e', u'\uFFFD', u'b'};
    const uint16_t halves[] = {0, kLead, kTrail, kLead, kTrail, 0, 0, 0};
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<char16_t>(cells[i].Char.UnicodeChar), expected[i]);
        EXPECT_EQ(cells[i].Attributes & (kLead | kTrail), halves[i]);
        EXPECT_EQ(cells[i].Attributes & 0xFF, 0x1F);
    }
}

// A cell in a style beyond the sixteen colours shows the nearest the classic console has: a
// style's reverse swaps them, the console's own colours are grey on black, the halves of a wide
// character keep their marks.
TEST_F(ConsoleBuffer, StyledCellsShowTheNearestOfTheSixteen) {
    const C::CellStyle styles[] = {
        {C::kColorKindRgb | 0xFFA500, C::kColorKindRgb | 0x000070, 0},  // orange on navy
        {C::kColorKindIndex | 196, C::kColorKindAnsi | 15, C::kStyleReverse},
        {C::kColorKindDefault, C::kColorKindDefault, C::kStyleBold},
    };
    ASSERT_TRUE(C::WriteConsoleStyles(buffer, styles, 3));
    constexpr uint16_t kLead = C::kCommonLvbLeadingByte;
    constexpr uint16_t kTrail = C::kCommonLvbTrailingByte;
    const std::vector<C::CharInfo> row = {
        {u'a', C::kStyleReference | 0},           {u'b', C::kStyleReference | 1},
        {u'c', C::kStyleReference | 2},           {u'漢', C::kStyleReference | 0 | kLead},
        {u'漢', C::kStyleReference | 0 | kTrail}, {u'd', 0x1F}};
    C::SmallRect region{0, 0, static_cast<int16_t>(row.size() - 1), 0};
    ASSERT_TRUE(C::WriteConsoleOutputW(buffer, row.data(), {static_cast<int16_t>(row.size()), 1},
                                       {0, 0}, &region));
    const std::vector<CHAR_INFO> cells =
        ReadBack(buffer, SMALL_RECT{0, 0, static_cast<SHORT>(row.size() - 1), 0});
    const uint16_t expected[] = {0x16, 0xCF, 0x07, 0x16 | kLead, 0x16 | kTrail, 0x1F};
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].Attributes & (0xFF | kLead | kTrail), expected[i]);
    }
}

// As many cluster texts as cells can refer to: every number up to kClusterLast shows its own
// text's letter, and a reference to a number the table does not hold a replacement.
TEST_F(ConsoleBuffer, AFullClusterTableShowsEveryTextUpToItsLastNumber) {
    constexpr size_t kTexts = C::kClusterLast - C::kClusterFirst + 1;
    std::u16string texts;
    std::vector<uint32_t> ends;
    for (size_t i = 0; i < kTexts; ++i) {
        texts += static_cast<char16_t>(0x100 + i % 0x80);
        texts += static_cast<char16_t>(0x300 + i / 0x80);
        ends.push_back(static_cast<uint32_t>(texts.size()));
    }
    // In blocks of 64 x 16 cells, which every console's buffer holds.
    constexpr int kColumns = 64, kRows = 16;
    for (size_t from = 0; from < kTexts; from += kColumns * kRows) {
        SCOPED_TRACE("texts from " + std::to_string(from));
        // Then a table one shorter: the last number refers to nothing.
        for (const uint32_t count : {uint32_t{kTexts}, static_cast<uint32_t>(kTexts - 1)}) {
            ASSERT_TRUE(C::WriteConsoleClusters(buffer, texts.data(), ends.data(), count));
            std::vector<C::CharInfo> grid;
            for (size_t i = from; i < from + kColumns * kRows; ++i)
                grid.push_back({static_cast<char16_t>(C::kClusterFirst + i), 0x1F});
            C::SmallRect region{0, 0, kColumns - 1, kRows - 1};
            ASSERT_TRUE(
                C::WriteConsoleOutputW(buffer, grid.data(), {kColumns, kRows}, {0, 0}, &region));
            const std::vector<CHAR_INFO> cells =
                ReadBack(buffer, SMALL_RECT{0, 0, kColumns - 1, kRows - 1});
            for (size_t k = 0; k < grid.size(); ++k) {
                const size_t i = from + k;
                const char16_t expected =
                    i < count ? static_cast<char16_t>(0x100 + i % 0x80) : u'\uFFFD';
                ASSERT_EQ(static_cast<char16_t>(cells[k].Char.UnicodeChar), expected)
                    << "text " << i << " of " << count;
                ASSERT_EQ(cells[k].Attributes, 0x1F) << "text " << i;
            }
        }
    }
}

TEST_F(ConsoleBuffer, ScreenBufferInfoCarriesEveryFieldOfTheConsole) {
    ASSERT_TRUE(::SetConsoleCursorPosition(buffer, COORD{7, 3}));
    ASSERT_TRUE(::SetConsoleTextAttribute(buffer, 0x9E));
    CONSOLE_SCREEN_BUFFER_INFO expected{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(buffer, &expected));
    C::ScreenBufferInfo got{};
    ASSERT_TRUE(C::GetConsoleScreenBufferInfo(buffer, &got));
    EXPECT_EQ(got.dwSize.X, expected.dwSize.X);
    EXPECT_EQ(got.dwSize.Y, expected.dwSize.Y);
    EXPECT_EQ(got.dwCursorPosition.X, 7);
    EXPECT_EQ(got.dwCursorPosition.Y, 3);
    EXPECT_EQ(got.wAttributes, 0x9E);
    EXPECT_EQ(got.srWindow.Left, expected.srWindow.Left);
    EXPECT_EQ(got.srWindow.Top, expected.srWindow.Top);
    EXPECT_EQ(got.srWindow.Right, expected.srWindow.Right);
    EXPECT_EQ(got.srWindow.Bottom, expected.srWindow.Bottom);
    EXPECT_EQ(got.dwMaximumWindowSize.X, expected.dwMaximumWindowSize.X);
    EXPECT_EQ(got.dwMaximumWindowSize.Y, expected.dwMaximumWindowSize.Y);
    EXPECT_GT(got.srWindow.Right, 0);
    EXPECT_GT(got.srWindow.Bottom, 0);
}

// A grid written in one call: where it lands, what the console reports as written, and that it
// reads back cell for cell, characters and attributes.
struct GridCase {
    const char* name;
    // Placement relative to the window's bottom-right corner when negative.
    int left, top;
    int gridWidth, gridHeight;
    int fromX, fromY;        // bufferCoord: the first grid cell written
    int regionW, regionH;    // the write region asked for
    int writtenW, writtenH;  // the part the console keeps inside the buffer
};

void PrintTo(const GridCase& g, std::ostream* os) { *os << g.name; }

class ConsoleGrid : public ConsoleBuffer, public ::testing::WithParamInterface<GridCase> {};

TEST_P(ConsoleGrid, ReadsBackAsWritten) {
    const GridCase& g = GetParam();
    const int left = g.left >= 0 ? g.left : Width() + g.left;
    const int top = g.top >= 0 ? g.top : Height() + g.top;
    const int gridWidth = g.gridWidth > 0 ? g.gridWidth : Width();
    const int gridHeight = g.gridHeight > 0 ? g.gridHeight : Height();
    const int regionW = g.regionW > 0 ? g.regionW : Width();
    const int regionH = g.regionH > 0 ? g.regionH : Height();
    const int writtenW = g.writtenW > 0 ? g.writtenW : Width();
    const int writtenH = g.writtenH > 0 ? g.writtenH : Height();
    const auto grid = SampleGrid(gridWidth, gridHeight, static_cast<size_t>(left + top));

    C::SmallRect region{static_cast<int16_t>(left), static_cast<int16_t>(top),
                        static_cast<int16_t>(left + regionW - 1),
                        static_cast<int16_t>(top + regionH - 1)};
    ASSERT_TRUE(C::WriteConsoleOutputW(
        buffer, grid.data(), {static_cast<int16_t>(gridWidth), static_cast<int16_t>(gridHeight)},
        {static_cast<int16_t>(g.fromX), static_cast<int16_t>(g.fromY)}, &region));
    EXPECT_EQ(region.Left, left);
    EXPECT_EQ(region.Top, top);
    EXPECT_EQ(region.Right, left + writtenW - 1);
    EXPECT_EQ(region.Bottom, top + writtenH - 1);

    const SMALL_RECT rect{static_cast<SHORT>(left), static_cast<SHORT>(top),
                          static_cast<SHORT>(left + writtenW - 1),
                          static_cast<SHORT>(top + writtenH - 1)};
    const auto cells = ReadBack(buffer, rect);
    for (int y = 0; y < writtenH; ++y) {
        std::u16string text, expected;
        std::vector<int> attributes, expectedAttributes;
        for (int x = 0; x < writtenW; ++x) {
            const CHAR_INFO& cell = cells[static_cast<size_t>(y * writtenW + x)];
            const C::CharInfo& want =
                grid[static_cast<size_t>((g.fromY + y) * gridWidth + g.fromX + x)];
            text.push_back(static_cast<char16_t>(cell.Char.UnicodeChar));
            expected.push_back(want.Char);
            attributes.push_back(cell.Attributes & 0xFF);
            expectedAttributes.push_back(want.Attributes);
        }
        EXPECT_EQ(Utf8(text), Utf8(expected)) << "row " << y;
        EXPECT_EQ(attributes, expectedAttributes) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleGrid,
    ::testing::Values(
        // The toolkit's flush: the whole window from the grid's origin (0 = window size).
        GridCase{"WholeWindow", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        GridCase{"BlockFromInsideTheGrid", 5, 3, 20, 6, 2, 1, 8, 3, 8, 3},
        GridCase{"RegionPastTheBottomRightCorner", -3, -2, 9, 8, 0, 0, 9, 8, 3, 2}),
    [](const auto& c) { return std::string(c.param.name); });

// A buffer shown again may hold what others wrote: the next whole grid goes to it in full.
TEST_F(ConsoleBuffer, AWholeGridAfterTheBufferWasShownAgainGoesWhole) {
    auto grid = SampleGrid(Width(), Height());
    const C::Coord size{Width(), Height()};
    const auto writeGrid = [&] {
        const Win32::WriteCounts before = Win32::Counts();
        C::SmallRect region{0, 0, static_cast<int16_t>(Width() - 1),
                            static_cast<int16_t>(Height() - 1)};
        EXPECT_TRUE(C::WriteConsoleOutputW(buffer, grid.data(), size, {0, 0}, &region));
        EXPECT_EQ(region.Right, Width() - 1);
        EXPECT_EQ(region.Bottom, Height() - 1);
        return Win32::Counts().cells - before.cells;
    };
    const uint64_t whole = static_cast<uint64_t>(Width()) * static_cast<uint64_t>(Height());
    EXPECT_EQ(writeGrid(), whole);
    grid[7].Attributes ^= 0x10;
    EXPECT_EQ(writeGrid(), 1u);

    HANDLE other = C::CreateConsoleScreenBuffer(C::kGenericRead | C::kGenericWrite,
                                                C::kFileShareRead | C::kFileShareWrite, nullptr,
                                                C::kConsoleTextmodeBuffer, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(C::SetConsoleActiveScreenBuffer(other));
    // Written past the backend while hidden.
    const std::vector<CHAR_INFO> stray(8, CHAR_INFO{{L'?'}, 0x4F});
    SMALL_RECT strayRegion{0, 0, 7, 0};
    ASSERT_TRUE(
        ::WriteConsoleOutputW(buffer, stray.data(), COORD{8, 1}, COORD{0, 0}, &strayRegion));
    ASSERT_TRUE(C::SetConsoleActiveScreenBuffer(buffer));
    CloseHandle(other);
    grid[9].Char = u'#';
    EXPECT_EQ(writeGrid(), whole);
    const auto cells = ReadBack(buffer, SMALL_RECT{0, 0, static_cast<SHORT>(Width() - 1),
                                                   static_cast<SHORT>(Height() - 1)});
    for (size_t i = 0; i < grid.size(); ++i) {
        ASSERT_EQ(int{cells[i].Char.UnicodeChar}, int{grid[i].Char}) << "cell " << i;
        ASSERT_EQ(cells[i].Attributes & 0xFF, grid[i].Attributes) << "cell " << i;
    }
}

struct CursorCase {
    uint32_t size;
    bool visible;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << "size " << c.size << (c.visible ? ", shown" : ", hidden");
}

class ConsoleCursorInfo : public ConsoleBuffer, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(ConsoleCursorInfo, ReadsBackAsSet) {
    const C::CursorInfo set{GetParam().size, GetParam().visible};
    ASSERT_TRUE(C::SetConsoleCursorInfo(buffer, &set));
    CONSOLE_CURSOR_INFO native{};
    ASSERT_TRUE(::GetConsoleCursorInfo(buffer, &native));
    EXPECT_EQ(native.dwSize, GetParam().size);
    EXPECT_EQ(native.bVisible != FALSE, GetParam().visible);
    C::CursorInfo got{0, !GetParam().visible};
    ASSERT_TRUE(C::GetConsoleCursorInfo(buffer, &got));
    EXPECT_EQ(got.dwSize, GetParam().size);
    EXPECT_EQ(got.bVisible, GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleCursorInfo,
                         ::testing::Values(CursorCase{25, false}, CursorCase{25, true},
                                           CursorCase{100, true}, CursorCase{1, false}));

TEST_F(ConsoleBuffer, CursorPositionReadsBackAsSet) {
    const C::Coord positions[] = {
        {0, 0},
        {5, 2},
        {static_cast<int16_t>(Width() - 1), 0},
        {static_cast<int16_t>(Width() - 1), static_cast<int16_t>(Height() - 1)}};
    for (const C::Coord& p : positions) {
        ASSERT_TRUE(C::SetConsoleCursorPosition(buffer, p));
        CONSOLE_SCREEN_BUFFER_INFO now{};
        ASSERT_TRUE(::GetConsoleScreenBufferInfo(buffer, &now));
        EXPECT_EQ(now.dwCursorPosition.X, p.X);
        EXPECT_EQ(now.dwCursorPosition.Y, p.Y);
    }
}

TEST_F(ConsoleBuffer, TextAttributeReadsBackAsSet) {
    const uint16_t attributes[] = {0x07, 0x9F, 0xEC, 0x00, 0x8F};
    for (uint16_t attribute : attributes) {
        ASSERT_TRUE(C::SetConsoleTextAttribute(buffer, attribute));
        CONSOLE_SCREEN_BUFFER_INFO now{};
        ASSERT_TRUE(::GetConsoleScreenBufferInfo(buffer, &now));
        EXPECT_EQ(now.wAttributes, attribute);
    }
}

// The toolkit's ScreenBuffer on this backend: its own buffer becomes the screen, the cursor is
// hidden, and a flush shows the grid.
TEST(ToolkitScreenBuffer, FlushShowsTheGridAndTheCursorFollowsSetCursor) {
    auto screen = std::make_unique<ScreenBuffer>(0, 0);
    HANDLE shown =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(shown, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(shown, &info));
    EXPECT_EQ(screen->GetWidth(), static_cast<uint32_t>(info.srWindow.Right + 1));
    EXPECT_EQ(screen->GetHeight(), static_cast<uint32_t>(info.srWindow.Bottom + 1));
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(::GetConsoleCursorInfo(shown, &cursor));
    EXPECT_FALSE(cursor.bVisible);

    const std::u16string text = u"╔═ Žluťoučký kůň ═╗";
    for (size_t i = 0; i < text.size(); ++i)
        screen->WriteCell(static_cast<int>(2 + i), 1, 0x9F, text[i]);
    screen->Flush();
    const auto dump = DumpFromAnotherProcess();
    EXPECT_EQ(DumpedRow(dump, 1),
              "  " + Utf8(text) + std::string(screen->GetWidth() - 2 - text.size(), ' '));

    screen->SetCursor(4, 2, true);
    ASSERT_TRUE(::GetConsoleCursorInfo(shown, &cursor));
    EXPECT_TRUE(cursor.bVisible);
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(shown, &info));
    EXPECT_EQ(info.dwCursorPosition.X, 4);
    EXPECT_EQ(info.dwCursorPosition.Y, 2);
    CloseHandle(shown);
}

// A whole grid the console refuses for the toolkit's buffer (its handle closed behind the
// backend's back) ends nothing: the write answers false with the console given back (the buffer
// shown before, its cursor shown) and GetLastConsoleError names the call. The cursor calls and the
// buffer's info that fail on it are named once each on the standard error, and the program goes
// on.
TEST(ToolkitScreenBuffer, ARefusedGridGivesTheConsoleBackAndSaysWhyWithoutEndingTheProgram) {
    HANDLE before =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(before, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    const wchar_t mark = L'Q';
    ASSERT_TRUE(WriteConsoleOutputCharacterW(before, &mark, 1, COORD{0, 0}, &n));
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(::GetConsoleCursorInfo(before, &cursor));
    const CONSOLE_CURSOR_INFO hidden{cursor.dwSize, FALSE};
    ASSERT_TRUE(::SetConsoleCursorInfo(before, &hidden));

    HANDLE buffer = C::CreateConsoleScreenBuffer(C::kGenericRead | C::kGenericWrite,
                                                 C::kFileShareRead | C::kFileShareWrite, nullptr,
                                                 C::kConsoleTextmodeBuffer, nullptr);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(C::SetConsoleActiveScreenBuffer(buffer));
    const std::vector<C::CharInfo> grid = SampleGrid(8, 2);
    C::SmallRect region{0, 0, 7, 1};
    ASSERT_TRUE(C::WriteConsoleOutputW(buffer, grid.data(), {8, 2}, {0, 0}, &region));
    ::CloseHandle(buffer);

    const std::wstring errors = ScratchFolder() + L"win32-test-refused.txt";
    HANDLE file = CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE stderrBefore = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, file);
    const std::vector<C::CharInfo> changed = SampleGrid(8, 2, 1);
    region = C::SmallRect{0, 0, 7, 1};
    const bool written = C::WriteConsoleOutputW(buffer, changed.data(), {8, 2}, {0, 0}, &region);
    const std::string why = C::GetLastConsoleError();
    for (int i = 0; i < 2; ++i) {
        const C::CursorInfo shown{25, i == 0};
        C::SetConsoleCursorInfo(buffer, &shown);
        C::SetConsoleCursorPosition(buffer, {static_cast<int16_t>(3 + i), 1});
        C::ScreenBufferInfo info{};
        C::GetConsoleScreenBufferInfo(buffer, &info);
    }
    SetStdHandle(STD_ERROR_HANDLE, stderrBefore);
    CloseHandle(file);
    C::CloseHandle(buffer);

    EXPECT_FALSE(written);
    EXPECT_EQ(why.rfind("the console call WriteConsoleOutputW failed (error ", 0), 0u) << why;
    HANDLE active =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    wchar_t activeMark = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(active, &activeMark, 1, COORD{0, 0}, &n));
    EXPECT_EQ(activeMark, L'Q') << "the buffer shown before is shown again";
    ASSERT_TRUE(::GetConsoleCursorInfo(active, &cursor));
    EXPECT_TRUE(cursor.bVisible) << "with its cursor shown";
    CloseHandle(active);
    CloseHandle(before);

    const std::string said = ReadFileText(errors);
    DeleteFileW(errors.c_str());
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = said.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(said.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u) << said;
    const char* calls[] = {"SetConsoleCursorInfo", "SetConsoleCursorPosition",
                           "GetConsoleScreenBufferInfo"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].rfind("zavlin-win32-tests.exe: the console call " +
                                     std::string(calls[i]) + " failed (error ",
                                 0),
                  0u)
            << lines[i];
}

// What a toolkit program does with the Application's refusal: it says why in one line on its
// standard error, after its name, and ends with 1. With a console there is nothing to say.
// The toolkit's copy reaches the Windows clipboard, where another program reads it with the
// clipboard's own calls, and what another program put there is what the toolkit reads.
TEST(ToolkitClipboard, TextGoesThroughTheWindowsClipboardBothWays) {
    const std::u16string copied = u"Příliš žluťoučký kůň \U0001F600";
    ASSERT_TRUE(C::SetClipboardText(copied.data(), copied.size()));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    std::u16string seen;
    if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(block))) {
            for (const wchar_t* u = units; *u; ++u) seen.push_back(static_cast<char16_t>(*u));
            ::GlobalUnlock(block);
        }
    }
    ::CloseClipboard();
    EXPECT_EQ(seen, copied) << "as another program reads it";

    const std::wstring other = L"from another program";
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (other.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(block, nullptr);
    std::copy(other.c_str(), other.c_str() + other.size() + 1,
              static_cast<wchar_t*>(::GlobalLock(block)));
    ::GlobalUnlock(block);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, block), nullptr);
    ::CloseClipboard();
    std::u16string read;
    ASSERT_TRUE(C::GetClipboardText(&read));
    EXPECT_EQ(read, u"from another program");
}

TEST(ToolkitApplication, SaysWhyWithoutAConsole) {
    try {
        Application app;
    } catch (const ConsoleError& error) {
        wchar_t path[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring name(path, n);
        name = name.substr(name.find_last_of(L"\\/") + 1);
        std::fprintf(stderr, "%s: %s\n", Utf8(std::u16string(name.begin(), name.end())).c_str(),
                     error.what());
        std::fflush(stderr);
        std::exit(1);
    }
}

// Started without a console, a toolkit program says so in one line on its standard error and
// ends with 1 instead of drawing nowhere.
TEST(ToolkitScreenBuffer, WithoutAConsoleTheProgramSaysSoAndFails) {
    const std::wstring errors = ScratchFolder() + L"win32-test-no-console.txt";
    SECURITY_ATTRIBUTES inheritable{static_cast<DWORD>(sizeof inheritable), nullptr, TRUE};
    HANDLE error = CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(error, INVALID_HANDLE_VALUE);
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, 0, &inheritable,
                                 OPEN_EXISTING, 0, nullptr);
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // This program again, running only the test that makes the toolkit's screen.
    std::wstring commandLine = L"\"" + std::wstring(path, n) +
                               L"\" --gtest_filter=ToolkitApplication.SaysWhyWithoutAConsole";
    STARTUPINFOW startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = nothing;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        DETACHED_PROCESS, nullptr, nullptr, &startup, &process);
    CloseHandle(error);
    if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
    ASSERT_TRUE(started) << "error " << GetLastError();
    const DWORD waited = WaitForSingleObject(process.hProcess, 20000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 2);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the program without a console did not end";
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(ReadFileText(errors),
              "zavlin-win32-tests.exe: no console to draw in; start the program from a console "
              "window\r\n");
    DeleteFileW(errors.c_str());
}

// The toolkit's whole-grid writes reach the console as the cells that changed since the last
// one, and the console then holds exactly the grid.
class ToolkitWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = std::make_unique<ScreenBuffer>(0, 0);
        shown = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(shown, INVALID_HANDLE_VALUE);
        width = screen->GetGridWidth();
        height = screen->GetGridHeight();
        ASSERT_GE(width, 40);
        ASSERT_GE(height, 10);
        // A window with a menu bar and an open menu, its second item highlighted.
        screen->Fill(0, 0, width, height, 0x1E, u'░');
        screen->Fill(0, 0, width, 1, 0x70, u' ');
        const std::u16string bar = u" Soubor  Zobrazit  Možnosti";
        for (size_t i = 0; i < bar.size(); ++i)
            screen->WriteCell(static_cast<int>(i), 0, 0x70, bar[i]);
        screen->Fill(1, 1, 16, 6, 0x70, u'│');
        screen->Fill(2, 3, 14, 1, 0x2F, u'x');
        Flush();
    }
    void TearDown() override {
        if (shown != INVALID_HANDLE_VALUE) CloseHandle(shown);
    }
    // A flush; what it sent.
    Win32::WriteCounts Flush() {
        const Win32::WriteCounts before = Win32::Counts();
        screen->Flush();
        const Win32::WriteCounts after = Win32::Counts();
        return {after.writes - before.writes, after.cells - before.cells,
                after.cursorCalls - before.cursorCalls};
    }
    uint64_t WholeGrid() const {
        return static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    }
    // Every cell of the console's buffer equals the grid.
    void ExpectConsoleHoldsTheGrid() {
        const auto cells = ReadBack(
            shown, SMALL_RECT{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)});
        const C::CharInfo* grid = screen->GetCells();
        int wrong = 0;
        for (size_t i = 0; i < WholeGrid(); ++i) {
            const bool same = cells[i].Char.UnicodeChar == grid[i].Char &&
                              (cells[i].Attributes & 0xFF) == grid[i].Attributes;
            if (!same && ++wrong <= 5)
                ADD_FAILURE() << "cell " << i % static_cast<size_t>(width) << ","
                              << i / static_cast<size_t>(width) << " holds "
                              << int{cells[i].Char.UnicodeChar} << "/" << cells[i].Attributes
                              << ", the grid " << int{grid[i].Char} << "/" << grid[i].Attributes;
        }
        EXPECT_EQ(wrong, 0);
    }

    std::unique_ptr<ScreenBuffer> screen;
    HANDLE shown = INVALID_HANDLE_VALUE;
    int width = 0, height = 0;
};

struct ChangeCase {
    const char* name;
    std::function<void(ScreenBuffer&)> change;
    // Expected calls and cells; negative: the grid's height, the grid's cells.
    int64_t writes, cells;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ToolkitChanges : public ToolkitWrites, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ToolkitChanges, ReachTheConsoleAsTheChangedRunsOnly) {
    const ChangeCase& c = GetParam();
    c.change(*screen);
    const Win32::WriteCounts sent = Flush();
    EXPECT_EQ(sent.writes,
              c.writes >= 0 ? static_cast<uint64_t>(c.writes) : static_cast<uint64_t>(height));
    EXPECT_EQ(sent.cells, c.cells >= 0 ? static_cast<uint64_t>(c.cells) : WholeGrid());
    ExpectConsoleHoldsTheGrid();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolkitChanges,
    ::testing::Values(
        // The highlight moves from the second item to the third: two runs of 14 cells.
        ChangeCase{"MenuMove",
                   [](ScreenBuffer& s) {
                       s.Fill(2, 3, 14, 1, 0x70, u'x');
                       s.Fill(2, 4, 14, 1, 0x2F, u'x');
                   },
                   2, 28},
        ChangeCase{"RepaintedAsItWas", [](ScreenBuffer& s) { s.Fill(2, 3, 14, 1, 0x2F, u'x'); }, 0,
                   0},
        ChangeCase{"OnlyTheAttribute", [](ScreenBuffer& s) { s.WriteCell(1, 0, 0x7C, u'S'); }, 1,
                   1},
        ChangeCase{"OnlyTheCharacter", [](ScreenBuffer& s) { s.WriteCell(30, 8, 0x1E, u'ž'); }, 1,
                   1},
        ChangeCase{"TwoRunsInARowAndOneAtItsEnd",
                   [](ScreenBuffer& s) {
                       s.Fill(20, 7, 3, 1, 0x4F, u'a');
                       s.Fill(25, 7, 2, 1, 0x4F, u'b');
                       s.WriteCell(static_cast<int>(s.GetGridWidth()) - 1, 7, 0x4F, u'c');
                   },
                   3, 6},
        ChangeCase{"LastCell",
                   [](ScreenBuffer& s) {
                       s.WriteCell(s.GetGridWidth() - 1, s.GetGridHeight() - 1, 0x07, u'#');
                   },
                   1, 1},
        ChangeCase{
            "EveryCell",
            [](ScreenBuffer& s) { s.Fill(0, 0, s.GetGridWidth(), s.GetGridHeight(), 0x5A, u'Z'); },
            -1, -1}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ToolkitWrites, AGridOfAnotherSizeGoesWhole) {
    // A grid of another size is written whole, and its changes after it only.
    screen->Resize(static_cast<uint32_t>(width - 3), static_cast<uint32_t>(height - 2));
    width -= 3;
    height -= 2;
    screen->Fill(0, 0, width, height, 0x3B, u'r');
    Win32::WriteCounts sent = Flush();
    EXPECT_EQ(sent.writes, 1u);
    EXPECT_EQ(sent.cells, WholeGrid());
    screen->WriteCell(4, 4, 0x3C, u'R');
    sent = Flush();
    EXPECT_EQ(sent.writes, 1u);
    EXPECT_EQ(sent.cells, 1u);
    ExpectConsoleHoldsTheGrid();
}

TEST_F(ToolkitWrites, TheCursorIsSetOnlyWhenItChanges) {
    struct Step {
        int16_t x, y;
        bool visible;
        uint64_t calls;
    };
    // The first sets both; then the position, the visibility, or nothing.
    const Step steps[] = {{4, 2, true, 2},  {4, 2, true, 0},  {5, 2, true, 1},
                          {5, 2, false, 1}, {5, 2, false, 0}, {0, 0, true, 2}};
    // The cursor was hidden by the ScreenBuffer's construction; its position never set.
    uint64_t before = Win32::Counts().cursorCalls;
    for (const Step& step : steps) {
        screen->SetCursor(step.x, step.y, step.visible);
        const uint64_t calls = Win32::Counts().cursorCalls - before;
        before += calls;
        EXPECT_EQ(calls, step.calls) << step.x << "," << step.y << " " << step.visible;
        CONSOLE_CURSOR_INFO cursor{};
        ASSERT_TRUE(::GetConsoleCursorInfo(shown, &cursor));
        EXPECT_EQ(cursor.bVisible != FALSE, step.visible);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ASSERT_TRUE(::GetConsoleScreenBufferInfo(shown, &info));
        EXPECT_EQ(info.dwCursorPosition.X, step.x);
        EXPECT_EQ(info.dwCursorPosition.Y, step.y);
    }
}

}  // namespace
}  // namespace Zavlin::Testing
