// The console operations on a POSIX terminal. The screen buffer is the terminal's alternate
// screen; each write of the grid sends only what changed. The keyboard is read by Sleep and by
// the character reads, while the key queue has room, and decoded once into the shared key queue
// that answers both the key-state queries and the character reads; a query makes no system call.
#include <zavlin/platform/console.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/key_state.h"
#include "platform/terminal/frame_encoder.h"
#include "platform/terminal/glyph.h"
#include "platform/terminal/held_output.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/lent_signals.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/terminal/write_region.h"

namespace Zavlin::Console {
namespace {

using Clock = std::chrono::steady_clock;
namespace Device = Terminal::Device;

// How long an ESC waits for the rest of a sequence before it counts as the Escape key.
constexpr auto kEscapeWait = std::chrono::milliseconds(50);
// How long a bracketed paste may go without a byte before it is taken as ended: its end mark
// was lost, and what is typed next is keys again (Ctrl+C among them).
constexpr auto kPasteSilence = std::chrono::seconds(1);
// The most read from the terminal at once; the key queue takes it whole even when that passes
// its bound a little.
constexpr size_t kReadChunk = 4096;
// The largest screen buffer, whatever size the terminal reports (up to 32767 x 32767): the
// picture is 4 bytes a cell, so at most 2 MB.
constexpr int kMaxColumns = 1000;
constexpr int kMaxRows = 500;
// The longest the output is held back while input keeps waiting (see HoldOutput).
constexpr auto kHoldLimit = std::chrono::milliseconds(50);

struct Backend {
    std::mutex mutex;
    bool started = false;
    bool active = false;
    bool drawn = false;  // the picture has been written at least once
    Coord size{80, 24};  // the screen buffer's size: the terminal's, within the cap
    std::vector<CharInfo> picture;
    // Every cell ever written, at the largest size the terminal has had (within the cap): the
    // picture is its top left corner. What a smaller terminal cut off comes back when it grows
    // again, as it would on a terminal that keeps its lines, until the program draws anew.
    std::vector<CharInfo> canvas;
    Coord canvasSize{80, 24};
    Terminal::FrameEncoder encoder;
    Terminal::InputDecoder decoder;
    Input::KeyState keys;
    Clock::time_point escapeDeadline;
    Clock::time_point pasteDeadline;  // while the decoder is inside a paste
    CursorInfo cursorInfo{25, true};
    Coord cursorPosition{0, 0};
    bool cursorPlaced = false;  // SetConsoleCursorPosition was called
    uint16_t textAttribute = 7;
    std::string input;
    Terminal::InputDecoder::Events events;  // decoded, not yet in the queue
    bool interruptAsInput = false;          // Ctrl+C is an event instead of the end
    bool clipboard = false;                 // the terminal takes OSC 52
    bool lent = false;    // given back once: taking it again keeps what was typed meanwhile
    std::string problem;  // why there is no terminal to draw on
    // Output held back: the picture and the cursor the terminal has not been sent yet.
    bool held = false;
    Clock::time_point heldSince;
};

Backend backend;
char screenToken;
char inputToken;
char outputToken;

// The screen buffer's size for a terminal of size `s`: at least one cell, at most the cap.
Coord BufferSize(Device::Size s) {
    return {static_cast<int16_t>(std::clamp(s.columns, 1, kMaxColumns)),
            static_cast<int16_t>(std::clamp(s.rows, 1, kMaxRows))};
}

// The first console call finds out whether there is a terminal at all, and what it can do.
// A terminal it cannot draw on is refused before anything is sent to it: the console calls
// then do nothing, CreateConsoleScreenBuffer gives null and the problem says why. Refused once,
// it is looked at again only by the next CreateConsoleScreenBuffer.
bool EnsureStarted() {
    if (backend.started) return true;
    if (!backend.problem.empty()) return false;
    backend.problem = Device::OpenTerminal();
    if (!backend.problem.empty()) return false;
    Terminal::LoadedProfile loaded = Terminal::LoadProfile(std::getenv("TERM"));
    // GNU screen (STY names its session) holds a lone Escape back while its window reports the
    // mouse, until another key comes: there the Escape key matters more.
    const char* term = std::getenv("TERM");
    if (std::getenv("STY") && term && std::strncmp(term, "screen", 6) == 0)
        loaded.profile.mouse = false;
    if (loaded.status == Terminal::LoadedProfile::Status::Unusable) {
        Device::CloseTerminal();
        backend.problem =
            loaded.problem.empty() ? "this terminal cannot be drawn on" : loaded.problem;
        return false;
    }
    if (loaded.status == Terminal::LoadedProfile::Status::Unknown)
        Device::SetFarewell(loaded.problem);
    Device::SetScreenSequences(Terminal::EnterScreenSequence(loaded.profile),
                               Terminal::LeaveScreenSequence(loaded.profile));
    Device::Start();
    const Device::Size s = Device::QuerySize();
    backend.size = BufferSize(s);
    backend.picture.assign(
        static_cast<size_t>(backend.size.X) * static_cast<size_t>(backend.size.Y),
        CharInfo{u' ', 7});
    backend.canvas = backend.picture;
    backend.canvasSize = backend.size;
    backend.encoder = Terminal::FrameEncoder(loaded.profile, s.columns, s.rows);
    backend.decoder = Terminal::InputDecoder(loaded.profile);
    backend.clipboard = loaded.profile.clipboard;
    backend.started = true;
    return true;
}

// What is sent while the screen buffer is not the active one stays unseen, as on a console.
void Send(const std::string& bytes) {
    if (!bytes.empty() && backend.active) Device::Write(bytes);
}

// The picture and the cursor as they stand now, to the terminal.
void SendPicture() {
    std::string out;
    backend.encoder.PlaceCursor(backend.cursorInfo.bVisible, backend.cursorPosition.X,
                                backend.cursorPosition.Y);
    backend.encoder.EncodeFrame(backend.picture.data(), backend.size.X, backend.size.Y, out);
    // A cursor the program put somewhere goes back there, shown or not.
    if (backend.cursorPlaced)
        backend.encoder.SetCursorPosition(backend.cursorPosition.X, backend.cursorPosition.Y, out);
    backend.held = false;
    Send(out);
}

// While more input already waits in the queue, what the program draws now would be drawn over
// before anyone could see it (a paste that comes as keys, typed one by one into an edit box):
// the output is held back until the program looks for input and finds none, or waits for it,
// and for no longer than kHoldLimit.
bool HoldOutput() {
    if (!backend.keys.InputAhead()) return false;
    const auto now = Clock::now();
    if (!backend.held) {
        backend.held = true;
        backend.heldSince = now;
    }
    return now - backend.heldSince < kHoldLimit;
}

// What was held back, sent.
void ReleaseHeld() {
    if (backend.held) SendPicture();
}

// Puts the decoded events into the key queue; Ctrl+C ends the program here (a handler of the
// program's own may let it go on, and then it is a key like any other).
void TakeEvents() {
    for (const auto& event : backend.events) {
        if (Terminal::InputDecoder::IsInterrupt(event) && !backend.interruptAsInput)
            Device::Interrupt();
        backend.keys.Add(event);
    }
    backend.events.clear();
}

// Reads once what the terminal has sent (a wait found it there) and decodes it.
void ReadInput() {
    backend.input.clear();
    if (!Device::ReadSome(backend.input, kReadChunk)) Device::HangUp();
    backend.decoder.Feed(backend.input, backend.events);
    const auto now = Clock::now();
    if (backend.decoder.Waiting()) backend.escapeDeadline = now + kEscapeWait;
    if (backend.decoder.InPaste()) backend.pasteDeadline = now + kPasteSilence;
    TakeEvents();
}

// An ESC or a sequence whose rest did not come within its wait is finished as it stands; a
// paste that has had no byte for kPasteSilence is ended.
void ExpireIfDue() {
    if (!backend.decoder.Waiting() && !backend.decoder.InPaste()) return;
    const auto now = Clock::now();
    if (backend.decoder.Waiting() && now >= backend.escapeDeadline)
        backend.decoder.Expire(backend.events);
    if (backend.decoder.InPaste() && !backend.decoder.Waiting() && now >= backend.pasteDeadline)
        backend.decoder.GiveUpPaste(backend.events);
    TakeEvents();
}

// When the decoder next needs the time looked at: the end of an ESC's wait, or of a paste's.
bool DecoderDeadline(Clock::time_point& at) {
    if (backend.decoder.Waiting()) {
        at = backend.escapeDeadline;
        return true;
    }
    if (backend.decoder.InPaste()) {
        at = backend.pasteDeadline;
        return true;
    }
    return false;
}

// The top left `size` of a grid of `from` cells, the rest blank.
std::vector<CharInfo> Corner(const std::vector<CharInfo>& grid, Coord from, Coord size) {
    std::vector<CharInfo> out(static_cast<size_t>(size.X) * static_cast<size_t>(size.Y),
                              CharInfo{u' ', 7});
    const int columns = std::min(size.X, from.X);
    const int rows = std::min(size.Y, from.Y);
    for (int y = 0; y < rows; ++y)
        std::copy_n(grid.begin() + static_cast<ptrdiff_t>(y) * from.X, columns,
                    out.begin() + static_cast<ptrdiff_t>(y) * size.X);
    return out;
}

// The screen buffer takes a new size, and a Resize event says so.
void ResizeBuffer(Coord size) {
    const Coord grown{std::max(size.X, backend.canvasSize.X),
                      std::max(size.Y, backend.canvasSize.Y)};
    if (!(grown == backend.canvasSize)) {
        backend.canvas = Corner(backend.canvas, backend.canvasSize, grown);
        backend.canvasSize = grown;
    }
    backend.picture = Corner(backend.canvas, backend.canvasSize, size);
    backend.size = size;
    InputEvent resize;
    resize.kind = InputKind::Resize;
    resize.position = size;
    backend.keys.Add(resize);
}

// After a resize the screen buffer follows the terminal's size and a Resize event is queued;
// after a resize, or when the terminal was taken back after a suspension, the whole picture is
// drawn again, clipped to the terminal's size.
void FollowResize(bool redraw) {
    const bool resized = Device::TakeResize();
    const bool retaken = Device::TakeRedraw();
    if (!resized && !retaken) return;
    if (resized) {
        const Device::Size s = Device::QuerySize();
        backend.encoder.SetTerminalSize(s.columns, s.rows);
        if (const Coord size = BufferSize(s); !(size == backend.size)) ResizeBuffer(size);
    }
    if (retaken) backend.encoder.Invalidate();
    if (!redraw || !backend.drawn) return;
    std::string out;
    backend.encoder.EncodeFrame(backend.picture.data(), backend.size.X, backend.size.Y, out);
    Send(out);
}

// A wait that ends before it polls (a wake, a zero wait) still takes what the terminal holds:
// however often the loop is woken, typing and Ctrl+C are read as they come.
void ReadWaiting() {
    if (backend.keys.Full()) return;
    const Device::Waited ready = Device::Wait(0, true);
    if (ready.signalled) FollowResize(true);
    if (ready.input) ReadInput();
}

// The time to wait for input: until `limit`, and no longer than a pending ESC or an open paste
// may wait.
int WaitMs(Clock::time_point now, Clock::time_point limit, bool limited) {
    if (Clock::time_point at; DecoderDeadline(at)) {
        limit = limited ? std::min(limit, at) : at;
        limited = true;
    }
    if (!limited) return -1;
    if (limit <= now) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(limit - now).count();
    return static_cast<int>(std::min<long long>(ms, 60'000));
}

}  // namespace

Handle CreateConsoleScreenBuffer(uint32_t, uint32_t, const void*, uint32_t, void*) {
    std::lock_guard lock(backend.mutex);
    if (!backend.started) backend.problem.clear();
    return EnsureStarted() ? &screenToken : nullptr;
}

std::string GetLastConsoleError() {
    std::lock_guard lock(backend.mutex);
    return backend.problem;
}

bool SetConsoleActiveScreenBuffer(Handle console) {
    std::lock_guard lock(backend.mutex);
    if (!EnsureStarted()) return false;
    if (console == &outputToken) {
        // The terminal back to the program's ordinary output: main screen, cooked mode, reports
        // off. A sequence or a paste half read is finished as it stands: its rest, if it comes, is
        // no longer this program's to read.
        if (backend.active) {
            if (backend.decoder.Waiting()) backend.decoder.Expire(backend.events);
            backend.decoder.GiveUpPaste(backend.events);
            TakeEvents();
            Device::GiveBack();
            backend.lent = true;
            Terminal::HeldOutput::WriteOut();
            Terminal::LentSignals::Begin();
        }
        backend.active = false;
        return true;
    }
    if (console != &screenToken) return false;
    if (!backend.active) {
        // Taken back after another program had it: what was typed since is the toolkit's.
        Terminal::LentSignals::End();
        Device::EnterScreen(backend.lent);
        backend.active = true;
        // The terminal may have been resized meanwhile.
        if (Device::Signalled()) FollowResize(false);
        backend.encoder.Invalidate();
        // The picture and the cursor as they stand now, whatever was held back before.
        if (backend.drawn)
            SendPicture();
        else
            backend.held = false;
    }
    return true;
}

bool CloseHandle(Handle object) {
    std::lock_guard lock(backend.mutex);
    if (object != &screenToken) return false;
    Terminal::LentSignals::End();
    // The program's shell is not to read what was typed for the toolkit.
    if (backend.active)
        Device::Restore();
    else if (backend.started)
        Device::DiscardInput();
    Terminal::HeldOutput::WriteOut();
    backend.active = false;
    return true;
}

bool GetConsoleScreenBufferInfo(Handle, ScreenBufferInfo* info) {
    std::lock_guard lock(backend.mutex);
    EnsureStarted();
    const Coord size = backend.size;
    info->dwSize = size;
    info->dwCursorPosition = backend.cursorPosition;
    info->wAttributes = backend.textAttribute;
    info->srWindow = {0, 0, static_cast<int16_t>(size.X - 1), static_cast<int16_t>(size.Y - 1)};
    info->dwMaximumWindowSize = size;
    return true;
}

bool GetConsoleCursorInfo(Handle, CursorInfo* info) {
    std::lock_guard lock(backend.mutex);
    *info = backend.cursorInfo;
    return true;
}

bool SetConsoleCursorInfo(Handle, const CursorInfo* info) {
    std::lock_guard lock(backend.mutex);
    EnsureStarted();
    backend.cursorInfo = *info;
    if (HoldOutput()) return true;
    if (backend.held) {
        SendPicture();
        return true;
    }
    std::string out;
    backend.encoder.SetCursorVisible(info->bVisible, out);
    Send(out);
    return true;
}

bool SetConsoleCursorPosition(Handle, Coord position) {
    std::lock_guard lock(backend.mutex);
    EnsureStarted();
    backend.cursorPosition = position;
    backend.cursorPlaced = true;
    if (HoldOutput()) return true;
    // A hidden cursor's move goes out with the next frame, or before the program next looks for
    // input: one write for both, not a write of its own after every repaint.
    if (!backend.cursorInfo.bVisible && backend.active) {
        if (!backend.held) backend.heldSince = Clock::now();
        backend.held = true;
        return true;
    }
    if (backend.held) {
        SendPicture();
        return true;
    }
    std::string out;
    backend.encoder.SetCursorPosition(position.X, position.Y, out);
    Send(out);
    return true;
}

bool SetConsoleTextAttribute(Handle, uint16_t attribute) {
    std::lock_guard lock(backend.mutex);
    backend.textAttribute = attribute;
    return true;
}

bool WriteConsoleOutputW(Handle, const CharInfo* buffer, Coord bufferSize, Coord bufferCoord,
                         SmallRect* writeRegion) {
    std::lock_guard lock(backend.mutex);
    if (!EnsureStarted() || !buffer || !writeRegion) return false;
    // A new size first, so that the write lands in the picture of that size.
    // Only when a signal came: the wake pipe is drained by the waits, not by every write.
    if (Device::Signalled()) FollowResize(false);
    Terminal::CopyRegion(backend.canvas.data(), backend.canvasSize, buffer, bufferSize, bufferCoord,
                         *writeRegion);
    const auto written = Terminal::CopyRegion(backend.picture.data(), backend.size, buffer,
                                              bufferSize, bufferCoord, *writeRegion);
    if (!written) return false;
    *writeRegion = *written;
    backend.drawn = true;
    if (HoldOutput()) return true;
    // The frame, and the cursor back where the program put it.
    SendPicture();
    return true;
}

bool WriteConsoleClusters(Handle, const char16_t* text, const uint32_t* ends, uint32_t count) {
    std::lock_guard lock(backend.mutex);
    backend.encoder.SetClusters(text, ends, count);
    return true;
}

void Sleep(uint32_t milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(backend.mutex);
    // Once the terminal is given back its input belongs to the program's ordinary reads.
    if (!backend.started || !backend.active) {
        lock.unlock();
        std::this_thread::sleep_until(deadline);
        return;
    }
    ReleaseHeld();
    for (;;) {
        ExpireIfDue();
        if (backend.keys.WakeNow()) return;
        if (Device::TakePoke()) return ReadWaiting();
        const auto now = Clock::now();
        if (now >= deadline) return ReadWaiting();
        const int timeout = WaitMs(now, deadline, true);
        Clock::time_point decoderAt;
        const bool toDeadline = !DecoderDeadline(decoderAt) || decoderAt >= deadline;
        // A full queue takes nothing more: the terminal holds the rest back.
        const bool watchInput = !backend.keys.Full();
        lock.unlock();
        const Device::Waited waited = Device::Wait(timeout, watchInput);
        lock.lock();
        if (!backend.active) return;
        // A resize signalled with input waiting came first: the keys were typed at the new size.
        if (waited.signalled) FollowResize(true);
        if (waited.input) ReadInput();
        // Nothing came before the deadline: the whole time has passed, no clock to read.
        if (!waited.input && !waited.signalled && toDeadline && timeout > 0) return;
    }
}

int16_t GetAsyncKeyState(int virtualKey) {
    std::lock_guard lock(backend.mutex);
    EnsureStarted();
    ExpireIfDue();
    return backend.keys.Query(virtualKey) ? 1 : 0;
}

Handle GetStdHandle(uint32_t which) {
    if (which == kStdOutputHandle) return &outputToken;
    return which == kStdInputHandle ? &inputToken : nullptr;
}

bool FlushConsoleInputBuffer(Handle) {
    std::lock_guard lock(backend.mutex);
    EnsureStarted();
    backend.keys.Discard();
    return true;
}

void SetInterruptAsInput(bool asInput) {
    std::lock_guard lock(backend.mutex);
    backend.interruptAsInput = asInput;
}

void SetSuspendAsInput(bool asInput) {
    std::lock_guard lock(backend.mutex);
    if (EnsureStarted()) Device::SetSuspendKey(asInput);
}

void Wake() { Device::Poke(); }

void HoldProgramOutput(bool hold) {
    std::lock_guard lock(backend.mutex);
    if (hold && backend.active)
        Terminal::HeldOutput::Hold();
    else
        Terminal::HeldOutput::Stop();
}

uint64_t GetTickCount64() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
            .count());
}

bool KbHit() {
    std::lock_guard lock(backend.mutex);
    EnsureStarted();
    ExpireIfDue();
    if (backend.keys.UnitWaiting()) return true;
    ReleaseHeld();  // the program has taken what was typed
    return false;
}

bool SetClipboardText(const char16_t* text, size_t length) {
    std::lock_guard lock(backend.mutex);
    if (!EnsureStarted() || !backend.clipboard) return false;
    // OSC 52: the terminal's clipboard selection, the text in UTF-8 and base 64.
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string utf8;
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        Terminal::AppendUtf8(utf8, c);
    }
    std::string out = "\x1b]52;c;";
    for (size_t i = 0; i < utf8.size(); i += 3) {
        const size_t n = std::min<size_t>(3, utf8.size() - i);
        uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<uint8_t>(utf8[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    out += "\x07";
    Device::Write(out);
    return true;
}

// A terminal's clipboard is not read back: what it holds arrives as a paste.
bool GetClipboardText(std::u16string*) { return false; }

bool TakeReportedPress(InputEvent* event) {
    std::lock_guard lock(backend.mutex);
    auto taken = backend.keys.TakeReported();
    if (!taken) return false;
    if (event) *event = std::move(*taken);
    return true;
}

bool ReadInputEvent(InputEvent* event) {
    std::lock_guard lock(backend.mutex);
    EnsureStarted();
    ExpireIfDue();
    auto taken = backend.keys.TakeEvent();
    if (!taken) {
        ReleaseHeld();
        return false;
    }
    if (event) *event = std::move(*taken);
    return true;
}

int GetWch() {
    std::unique_lock lock(backend.mutex);
    // Without a terminal nothing will ever be typed: the end of input, as a console gives it.
    if (!EnsureStarted()) return 0xFFFF;
    for (;;) {
        ExpireIfDue();
        if (const auto unit = backend.keys.TakeUnit()) return *unit;
        ReleaseHeld();
        const int timeout = WaitMs(Clock::now(), {}, false);
        const bool watchInput = !backend.keys.Full();
        lock.unlock();
        const Device::Waited waited = Device::Wait(timeout, watchInput);
        lock.lock();
        if (waited.signalled) FollowResize(true);
        if (waited.input) ReadInput();
    }
}

}  // namespace Zavlin::Console
