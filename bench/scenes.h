// The screens the benchmarks draw, at any console size, and the three kinds of frame they time:
// the paint alone, the steady repaint of an unchanged picture and the full frame.
//
// The toolkit runs on the benchmark console (bench_console.h): each flush goes through the
// terminal backend's frame encoder, as on a terminal.
#pragma once

#include <zavlin/components/application.h>

#include <string>
#include <string_view>

namespace Zavlin::Bench {

enum class SceneKind {
    kDemo,    // the demonstration's main window with its bar focused
    kFramed,  // a framed full-screen window, a menu bar and ten controls ("scene S")
    kText,    // a full-screen window whose every row is a label of ASCII text ("text")
    kWide,    // the same rows of characters two columns wide: CJK, Hangul, kana, emoji ("wide")
    kMarks,   // the same rows of letters with a combining mark, no two cells alike ("marks")
};

enum class Work {
    kPaint,   // clear the grid and draw the shown windows
    kSteady,  // repaint an unchanged picture and encode it for the terminal: nothing to send
    kFull,    // repaint, and encode and write the whole picture for a terminal that shows nothing
};

// Parses "demo" / "S" / "text" / "wide" / "marks" and "paint" / "steady" / "full"; false for
// anything else.
bool ParseScene(std::string_view name, SceneKind& kind);
bool ParseWork(std::string_view name, Work& work);
const char* SceneName(SceneKind kind);
const char* WorkName(Work work);

class Scene {
  public:
    // Starts the benchmark console at columns x rows, builds the scene, shows its window and
    // paints it once, so that the terminal shows it before the first timed frame.
    Scene(SceneKind kind, int columns, int rows);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // One frame of the given work; returns the bytes it sent to the terminal.
    size_t Frame(Work work);
    int Cells() const { return columns_ * rows_; }

    struct Objects;

  private:
    int columns_;
    int rows_;
    Application* app_ = nullptr;
    Objects* objects_ = nullptr;
};

}  // namespace Zavlin::Bench
