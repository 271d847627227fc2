// zavlin-bench-frames' counterpart for ncurses: the same arguments, the same scenes, each frame
// inside BenchFrame, so that callgrind.sh counts both side by side:
//   ncurses-bench-frames S|demo|text|wide paint|steady|full COLUMNS ROWS FRAMES
// It draws into a terminal (TERM, xterm-256color from callgrind.sh) of the given size whose
// output goes to the null device:
//   paint:  erase and draw the screen into ncurses' own buffer, no output;
//   steady: paint, then refresh() of the unchanged screen;
//   full:   paint, then refresh() after clearok(curscr): the whole screen sent again.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ncurses_screens.h"

namespace {

enum class Work { kPaint, kSteady, kFull };

Zavlin::Peer::Screens screens;
enum class SceneKind { kS, kDemo, kText, kWide };
SceneKind scene = SceneKind::kS;
const Zavlin::Peer::DemoState kDemoState{};  // the start: the bar focused, "Soubor" current

void Paint() {
    if (scene == SceneKind::kDemo)
        screens.PaintDemo(kDemoState);
    else if (scene == SceneKind::kS)
        screens.PaintSceneS();
    else
        screens.PaintRows();
}

void Frame(Work work) {
    Paint();
    if (work == Work::kFull) clearok(curscr, TRUE);
    if (work != Work::kPaint) refresh();
}

}  // namespace

extern "C" __attribute__((noinline)) void BenchFrame(Work work) { Frame(work); }

int main(int argc, char** argv) {
    Work work{};
    const bool known =
        argc == 6 && (!std::strcmp(argv[1], "S") || !std::strcmp(argv[1], "demo") ||
                      !std::strcmp(argv[1], "text") || !std::strcmp(argv[1], "wide"));
    if (known && !std::strcmp(argv[2], "paint"))
        work = Work::kPaint;
    else if (known && !std::strcmp(argv[2], "steady"))
        work = Work::kSteady;
    else if (known && !std::strcmp(argv[2], "full"))
        work = Work::kFull;
    else {
        std::fprintf(stderr, "usage: %s S|demo|text|wide paint|steady|full COLUMNS ROWS FRAMES\n",
                     argv[0]);
        return 2;
    }
    scene = !std::strcmp(argv[1], "demo")   ? SceneKind::kDemo
            : !std::strcmp(argv[1], "text") ? SceneKind::kText
            : !std::strcmp(argv[1], "wide") ? SceneKind::kWide
                                            : SceneKind::kS;
    const int columns = std::atoi(argv[3]), rows = std::atoi(argv[4]), frames = std::atoi(argv[5]);
    if (columns < 1 || rows < 1 || frames < 1) {
        std::fprintf(stderr, "%s: sizes and frames must be positive\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    // The size comes from the environment: the null device has none.
    ::setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    ::setenv("LINES", std::to_string(rows).c_str(), 1);
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    if (!out || !in || !newterm(nullptr, out, in)) {
        std::fprintf(stderr, "%s: no terminal for TERM\n", argv[0]);
        return 1;
    }
    if (!screens.Start()) {
        endwin();
        std::fprintf(stderr, "%s: the terminal has fewer than 16 colours\n", argv[0]);
        return 1;
    }
    if (scene == SceneKind::kText || scene == SceneKind::kWide)
        screens.MakeRows(scene == SceneKind::kWide);
    curs_set(0);
    // The screen built and sent once, then one frame of the work to warm up.
    Paint();
    refresh();
    Frame(work);
    for (int i = 0; i < frames; ++i) BenchFrame(work);
    endwin();
    std::printf("%s %s %dx%d: %d frames\n", argv[1], argv[2], columns, rows, frames);
    return 0;
}
