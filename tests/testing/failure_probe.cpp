// Run by check_failure_probe.cmake, not as tests of their own: a program blocked outside every
// loop and a program that throws each fail their test, and GoogleTest goes on to the next one.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/testing/session.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace Zavlin::Testing {
namespace {

using namespace std::chrono_literals;

struct Dialog {
    explicit Dialog(Application& app) : window(&app) {
        window.SetCentered(true);
        window.SetSize(5, 20);
        window.AddControl(&ok);
        app.AddWindow(&window);
    }
    Window window;
    Controls::Button ok{u"OK"};
};

// Never fulfilled, never destroyed: a program that waits for it is blocked for good.
std::promise<void>& Never() {
    static auto* never = new std::promise<void>();
    return *never;
}

TEST(Probe, ABlockedProgram) {
    Session session(80, 25);
    Application app;
    Dialog dialog(app);
    dialog.ok.onClick.AddHandler([&](Component*) { dialog.window.Close(); });
    auto program = session.Start(app, [&] {
        dialog.window.Show();
        Never().get_future().wait();
    });
    session.SetHangTimeout(300ms);
    session.Press("Enter");
}

TEST(Probe, AThrowingProgram) {
    Session session(80, 25);
    Application app;
    Dialog dialog(app);
    dialog.ok.onClick.AddHandler([](Component*) { throw std::runtime_error("out of paper"); });
    auto program = session.Start(app, [&] { dialog.window.Show(); });
    session.Press("Enter");
}

TEST(Probe, TheTestAfterThemPasses) {
    Session session(80, 25);
    Application app;
    Dialog dialog(app);
    dialog.ok.onClick.AddHandler([&](Component*) { dialog.window.Close(); });
    auto program = session.Start(app, [&] { dialog.window.Show(); });
    session.Press("Enter").Finish();
    EXPECT_FALSE(session.Running());
}

}  // namespace
}  // namespace Zavlin::Testing
