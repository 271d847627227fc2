// Runs a number of frames of one scene, work and size, each inside BenchFrame, so that a
// profiler can count what the frames alone cost:
//   valgrind --tool=callgrind --toggle-collect=BenchFrame zavlin-bench-frames S steady 120 30 50
// callgrind.sh does this for every scene, work and size. A comparison program written for
// another library takes the same arguments (without the scene) and has its own BenchFrame.
#include <cstdio>
#include <cstdlib>

#include "scenes.h"

using namespace Zavlin::Bench;

extern "C" __attribute__((noinline)) size_t BenchFrame(Scene* scene, Work work) {
    return scene->Frame(work);
}

int main(int argc, char** argv) {
    SceneKind kind{};
    Work work{};
    if (argc != 6 || !ParseScene(argv[1], kind) || !ParseWork(argv[2], work)) {
        std::fprintf(stderr,
                     "usage: %s demo|S|text|wide|marks paint|steady|full COLUMNS ROWS FRAMES\n",
                     argv[0]);
        return 2;
    }
    const int columns = std::atoi(argv[3]);
    const int rows = std::atoi(argv[4]);
    const int frames = std::atoi(argv[5]);
    if (columns < 1 || rows < 1 || columns > 32767 || rows > 32767 || frames < 1) {
        std::fprintf(stderr, "%s: sizes and frames must be positive\n", argv[0]);
        return 2;
    }
    Scene scene(kind, columns, rows);
    scene.Frame(work);  // warm: every buffer of the work allocated once
    size_t bytes = 0;
    for (int i = 0; i < frames; ++i) bytes += BenchFrame(&scene, work);
    std::printf("%s %s %dx%d: %d frames, %zu bytes per frame\n", SceneName(kind), WorkName(work),
                columns, rows, frames, bytes / static_cast<size_t>(frames));
    return 0;
}
