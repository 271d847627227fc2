// Every way the kit compares screens (operator==, CompareScreens and its macro, snapshot files)
// fails on a difference in colour alone and on one in the cursor alone, names the cells that
// differ, and lists at most twenty of them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/snapshot.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace Zavlin::Testing {
namespace {

namespace fs = std::filesystem;

Screen Base() {
    Screen screen(8, 3, 0x1F);
    const std::u16string text = u"OK here";
    for (int x = 0; x < 7; ++x) screen.Set(x, 1, {text[static_cast<size_t>(x)], 0x1F});
    screen.SetCursor({2, 1, true});
    return screen;
}

struct Difference {
    const char* what;
    std::function<void(Screen&)> change;
    const char* named;  // what every report of it says
};

const Difference kDifferences[] = {
    {"colour alone",
     [](Screen& s) {
         s.Set(3, 1, {u'h', 0x4F});
     },
     "(3, 1): expected 'h' white on blue, got 'h' white on red"},
    {"cursor moved",
     [](Screen& s) {
         s.SetCursor({5, 1, true});
     },
     "the cursor: expected 2,1, got 5,1"},
    {"cursor hidden",
     [](Screen& s) {
         s.SetCursor({2, 1, false});
     },
     "the cursor: expected 2,1, got hidden"},
};

void PrintTo(const Difference& difference, std::ostream* os) { *os << difference.what; }

class Comparisons : public ::testing::TestWithParam<Difference> {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / "zavlin-compare-test" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        SetSnapshotDirectory(dir.string());
        SetReportDirectory((dir / "report").string().c_str());
    }
    void TearDown() override {
        SetSnapshotDirectory({});
        SetReportDirectory(nullptr);
        fs::remove_all(dir);
    }
    // Where a mismatch leaves the screen seen: inside the test's folder, not the build's.
    static void SetReportDirectory(const char* path) {
#ifdef _WIN32
        _putenv_s("ZAVLIN_SNAPSHOT_REPORT_DIR", path ? path : "");
#else
        if (path)
            setenv("ZAVLIN_SNAPSHOT_REPORT_DIR", path, 1);
        else
            unsetenv("ZAVLIN_SNAPSHOT_REPORT_DIR");
#endif
    }
    fs::path dir;
};

TEST_P(Comparisons, FailOnTheDifferenceAndNameIt) {
    const Screen expected = Base();
    Screen actual = Base();
    GetParam().change(actual);

    EXPECT_FALSE(actual == expected);
    EXPECT_FALSE(expected == actual);

    const Result compared = CompareScreens(actual, expected);
    EXPECT_FALSE(compared);
    EXPECT_NE(compared.Message().find(GetParam().named), std::string::npos) << compared.Message();

    EXPECT_NONFATAL_FAILURE(EXPECT_SCREENS_EQ(actual, expected), GetParam().named);

    fs::create_directories(dir);
    std::ofstream(dir / "base.snap", std::ios::binary) << WriteSnapshot(expected);
    const Result matched = MatchSnapshot(actual, "base");
    EXPECT_FALSE(matched);
    EXPECT_NE(matched.Message().find(GetParam().named), std::string::npos) << matched.Message();
}

INSTANTIATE_TEST_SUITE_P(Kit, Comparisons, ::testing::ValuesIn(kDifferences),
                         [](const ::testing::TestParamInfo<Difference>& param) {
                             std::string name = param.param.what;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST(ComparisonReport, ListsTwentyCellsAndCountsTheRest) {
    for (const int changed : {20, 21, 24}) {
        SCOPED_TRACE(changed);
        const Screen expected = Base();
        Screen actual = Base();
        for (int i = 0; i < changed; ++i) actual.Set(i % 8, i / 8, {u'x', 0x1F});
        const std::string m = CompareScreens(actual, expected).Message();
        size_t listed = 0;
        for (size_t at = m.find("\n  ("); at != std::string::npos; at = m.find("\n  (", at + 1))
            ++listed;
        EXPECT_EQ(listed, 20u) << m;
        EXPECT_NE(m.find(std::to_string(changed) + " cells differ"), std::string::npos) << m;
        const std::string more = "... and " + std::to_string(changed - 20) + " more";
        EXPECT_EQ(m.find(more) != std::string::npos, changed > 20) << m;
    }
}

}  // namespace
}  // namespace Zavlin::Testing
