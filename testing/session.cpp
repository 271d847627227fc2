#include <zavlin/components/application.h>
#include <zavlin/components/control.h>
#include <zavlin/components/utf8.h>
#include <zavlin/components/window.h>
#include <zavlin/platform/virtual_console.h>
#include <zavlin/testing/keys.h>
#include <zavlin/testing/session.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Zavlin::Testing {
namespace {

namespace VC = VirtualConsole;

// How much virtual time the end of a session gives the program to close its windows.
constexpr uint64_t kEndingMs = 60'000;

std::string Milliseconds(uint64_t ms) { return std::to_string(ms) + " ms"; }

}  // namespace

Session::Session(int columns, int rows) {
    VC::Reset({0, 0, static_cast<int16_t>(columns - 1), static_cast<int16_t>(rows - 1)});
    VC::DriveClock();
}

Session::~Session() { End(); }

Session::Program Session::Start(Application& application, std::function<void()> run) {
    if (program.joinable()) throw Failure("the session's program was started already");
    app = &application;
    running = true;
    program = std::thread([this, run = std::move(run)] {
        run();
        running = false;
    });
    Settle();
    return Program(this);
}

void Session::End() {
    if (!program.joinable()) return;
    // The program still shows windows (a step failed, or the test ended early): close them as
    // the user would, again whenever another opens, while virtual time runs on.
    const uint64_t until = VC::Now() + kEndingMs;
    while (running && VC::Now() < until) {
        Application* application = app;
        VC::RunAt(VC::Now(), [application] { application->CloseAllWindows(); });
        if (!VC::AwaitIdle(static_cast<uint64_t>(hangTimeout.count()), [this] { return !running; }))
            break;
        if (!running) break;
        VC::AllowTime(std::min(VC::NextDue(), VC::Now() + VC::kTickMs));
        VC::AwaitIdle(static_cast<uint64_t>(hangTimeout.count()), [this] { return !running; });
    }
    if (running) {
        std::fprintf(stderr,
                     "\nzavlin testing: the program did not end when the session closed its "
                     "windows; the screen:\n%s",
                     GetScreen().Print().c_str());
        std::fflush(stderr);
        std::abort();
    }
    program.join();
}

Session& Session::Settle() {
    if (!VC::AwaitIdle(static_cast<uint64_t>(hangTimeout.count()), [this] { return !running; }))
        Fail("the toolkit did not come to rest within " + std::to_string(hangTimeout.count()) +
             " ms of real time (a handler that blocks?)");
    return *this;
}

void Session::Fail(const std::string& what) {
    std::string report = what + " (virtual time " + Milliseconds(VC::Now()) + ")\nthe screen:\n" +
                         GetScreen().Print();
    // The program ends before the failure unwinds the test, which may own its windows.
    End();
    throw Failure(report);
}

void Session::Finish(std::chrono::milliseconds within) {
    const uint64_t deadline = VC::Now() + static_cast<uint64_t>(within.count());
    Settle();
    while (running) {
        if (VC::Now() >= deadline)
            Fail("the program did not end within " +
                 Milliseconds(static_cast<uint64_t>(within.count())));
        VC::AllowTime(std::min(VC::NextDue(), deadline));
        Settle();
    }
    if (program.joinable()) program.join();
}

void Session::Schedule(const std::function<void(uint64_t)>& script) {
    if (!running) Fail("the program is not running: nothing takes the input");
    script(VC::Now());
    Settle();
}

Session& Session::Press(std::string_view keys) {
    while (!keys.empty()) {
        const size_t blank = keys.find(' ');
        const std::string_view name = keys.substr(0, blank);
        keys.remove_prefix(blank == std::string_view::npos ? keys.size() : blank + 1);
        if (name.empty()) continue;
        const auto key = KeyNamed(name);
        if (!key) throw Failure("no key is named \"" + std::string(name) + "\"");
        Press(key->virtualKey, key->modifiers);
    }
    return *this;
}

Session& Session::Press(int virtualKey, uint8_t modifiers) {
    Schedule([&](uint64_t now) {
        // The nine polled keys alone go the way a console reports them to the poll.
        if (modifiers == 0 && Console::IsPolledKey(virtualKey))
            VC::PressKey(virtualKey, now);
        else
            VC::PressKey(virtualKey, modifiers, now);
    });
    return *this;
}

Session& Session::Type(std::u16string_view text) {
    Schedule([&](uint64_t now) { VC::TypeText(std::u16string(text), now); });
    return *this;
}

Session& Session::Type(std::string_view utf8) { return Type(FromUtf8(utf8)); }

Session& Session::Click(int x, int y, Console::MouseButton button, uint8_t modifiers) {
    Schedule([&](uint64_t now) { VC::Click(x, y, now, button, modifiers); });
    return *this;
}

Session& Session::Wheel(int x, int y, int notches) {
    Schedule([&](uint64_t now) { VC::Wheel(x, y, notches, now); });
    return *this;
}

Session& Session::Resize(int columns, int rows) {
    Schedule([&](uint64_t now) { VC::Resize(columns, rows, now); });
    return *this;
}

Session& Session::Paste(std::u16string_view text) {
    Schedule([&](uint64_t now) { VC::Paste(std::u16string(text), now); });
    return *this;
}

Session& Session::Paste(std::string_view utf8) { return Paste(FromUtf8(utf8)); }

Session& Session::Send(const Console::InputEvent& event) {
    Schedule([&](uint64_t now) { VC::SendEvent(event, now); });
    return *this;
}

Session& Session::Run(std::function<void()> action) {
    Schedule([&](uint64_t now) { VC::RunAt(now, std::move(action)); });
    return *this;
}

Session& Session::Advance(std::chrono::milliseconds duration) {
    const uint64_t until = VC::Now() + static_cast<uint64_t>(duration.count());
    VC::AllowTime(until);
    Settle();
    return *this;
}

uint64_t Session::Now() const { return VC::Now(); }

Session& Session::WaitUntil(const std::function<bool(const Screen&)>& condition,
                            std::string_view description, std::chrono::milliseconds within) {
    const uint64_t start = VC::Now();
    const uint64_t deadline = start + static_cast<uint64_t>(within.count());
    for (;;) {
        Settle();
        if (condition(GetScreen())) return *this;
        if (!running)
            Fail("waited for " + std::string(description) + ", but the program has ended");
        if (VC::Now() >= deadline)
            Fail("waited " + Milliseconds(VC::Now() - start) + " for " + std::string(description));
        // Step to the next moment anything happens, so the condition is seen as soon as it holds.
        VC::AllowTime(std::max(VC::Now() + 1, std::min(VC::NextDue(), deadline)));
    }
}

Session& Session::WaitUntilShows(std::u16string_view text, std::chrono::milliseconds within) {
    const std::u16string wanted(text);
    return WaitUntil([wanted](const Screen& s) { return s.Shows(std::u16string_view(wanted)); },
                     "the screen to show \"" + ToUtf8(text) + "\"", within);
}

Session& Session::WaitUntilShows(std::string_view utf8, std::chrono::milliseconds within) {
    return WaitUntilShows(std::u16string_view(FromUtf8(utf8)), within);
}

Session& Session::WaitUntilGone(std::u16string_view text, std::chrono::milliseconds within) {
    const std::u16string wanted(text);
    return WaitUntil([wanted](const Screen& s) { return !s.Shows(std::u16string_view(wanted)); },
                     "\"" + ToUtf8(text) + "\" to leave the screen", within);
}

Session& Session::WaitUntilGone(std::string_view utf8, std::chrono::milliseconds within) {
    return WaitUntilGone(std::u16string_view(FromUtf8(utf8)), within);
}

Screen Session::GetScreen() const { return Screen::FromConsole(); }

const Control* Session::FocusedControl() const {
    if (!app) return nullptr;
    const auto shown = app->GetShownWindows();
    if (shown.empty()) return nullptr;
    const auto& controls = shown.front()->GetControls();
    if (controls.empty() || !controls.front()->IsFocused()) return nullptr;
    return controls.front();
}

Area Session::FocusedArea() const {
    const Control* focused = FocusedControl();
    if (!focused) return {};
    // The geometry getters hand out references to the fields; reading them changes nothing.
    auto* control = const_cast<Control*>(focused);
    uint32_t left = 0, top = 0;
    if (const Window* window = control->GetWindow()) window->GetPosition(left, top);
    return {static_cast<int>(left + control->GetX()), static_cast<int>(top + control->GetY()),
            static_cast<int>(control->GetWidth()), static_cast<int>(control->GetHeight())};
}

std::string Session::FocusedText() const {
    const Area area = FocusedArea();
    return GetScreen().RegionText({area.x, area.y, area.columns, std::min(area.rows, 1)});
}

std::string Session::FocusDescription() const {
    const Control* focused = FocusedControl();
    return focused ? ToUtf8(focused->Describe()) : std::string();
}

Area Session::FocusCaret() const {
    const Control* focused = FocusedControl();
    if (!focused) return {};
    uint32_t left = 0, top = 0;
    if (const Window* window = focused->GetWindow()) window->GetPosition(left, top);
    const CaretCell caret = focused->GetCaret();
    return {static_cast<int>(left + caret.x), static_cast<int>(top + caret.y), 1, 1};
}

std::vector<ShownWindow> Session::ShownWindows() const {
    std::vector<ShownWindow> out;
    if (!app) return out;
    for (const Window* w : app->GetShownWindows()) {
        uint32_t left = 0, top = 0, rows = 0, columns = 0;
        w->GetPosition(left, top);
        w->GetSize(rows, columns);
        out.push_back({w,
                       {static_cast<int>(left), static_cast<int>(top), static_cast<int>(columns),
                        static_cast<int>(rows)}});
    }
    return out;
}

}  // namespace Zavlin::Testing
