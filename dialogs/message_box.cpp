#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>
#include <zavlin/dialogs/message_box.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace Zavlin {

namespace {

// One message box being shown: its window and the result its buttons store. Each call has its
// own, so a message box shown while another is up (from a handler, or from something scheduled on
// the loop thread) returns its own result and leaves the outer one working.
struct Dialog {
    Window* window = nullptr;
    MessageBoxResult result = MessageBoxResult::None;
};

// A dialog button knows its dialog and the code it answers with.
class ResultButton : public Controls::Button {
  public:
    ResultButton(const char16_t* caption, Dialog* of, MessageBoxResult answer)
        : Button(caption), dialog(of), code(answer) {}

    Dialog* const dialog;
    const MessageBoxResult code;
};

// The handler of every dialog button: store the button's code, close its dialog.
void StoreResult(Component* sender) {
    auto* button = static_cast<ResultButton*>(sender);
    button->dialog->result = button->code;
    button->dialog->window->Close();
}

struct ButtonChoice {
    const char16_t* caption;
    MessageBoxResult result;
};

std::vector<ButtonChoice> ButtonsOf(MessageBoxButtons set) {
    using R = MessageBoxResult;
    const ButtonChoice ok{u"OK", R::OK};
    const ButtonChoice yes{u"Yes", R::Yes};
    const ButtonChoice no{u"No", R::No};
    const ButtonChoice cancel{u"Cancel", R::Cancel};
    const ButtonChoice abort{u"Abort", R::Abort};
    const ButtonChoice retry{u"Retry", R::Retry};
    const ButtonChoice ignore{u"Ignore", R::Ignore};
    switch (set) {
        case MessageBoxButtons::OK:
            return {ok};
        case MessageBoxButtons::YesNo:
            return {yes, no};
        case MessageBoxButtons::RetryCancel:
            return {retry, cancel};
        case MessageBoxButtons::OKCancel:
            return {ok, cancel};
        case MessageBoxButtons::AbortRetryIgnore:
            return {abort, retry, ignore};
        case MessageBoxButtons::YesNoCancel:
            return {yes, no, cancel};
    }
    return {};
}

constexpr uint32_t kWidth = 50;
// The texts start in column 2 and may reach the frame's inner edge: 47 cells.
constexpr size_t kTextCells = kWidth - 3;
// Frame, blank, title, blank above the message; three rows, the buttons and the frame below it.
constexpr uint32_t kRowsAroundMessage = 9;
constexpr uint32_t kMessageRow = 4;

// The lines of `text` at most `cells` columns wide: broken at each line feed and, within a
// paragraph that does not fit, at the last blank that keeps the line narrow enough (the blanks at
// a break are dropped); a word wider than a line is cut into pieces between its characters.
std::vector<std::u16string> WrapLines(std::u16string_view text, size_t cells) {
    std::vector<std::u16string> lines;
    for (;;) {
        const size_t feed = text.find(u'\n');
        std::u16string_view rest = text.substr(0, feed);
        if (!rest.empty() && rest.back() == u'\r') rest.remove_suffix(1);
        while (TextColumns(rest) > cells) {
            const size_t fit = FitColumns(rest, cells);
            const size_t blank = rest.substr(0, fit + 1).rfind(u' ');
            size_t end = blank != std::u16string_view::npos && blank > 0 ? blank : fit;
            if (end == 0) end = NextCluster(rest, 0).end;
            std::u16string_view line = rest.substr(0, end);
            while (!line.empty() && line.back() == u' ') line.remove_suffix(1);
            lines.emplace_back(line);
            rest.remove_prefix(end);
            while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
        }
        lines.emplace_back(rest);
        if (feed == std::u16string_view::npos) return lines;
        text.remove_prefix(feed + 1);
    }
}

}  // namespace

MessageBoxResult ShowMessageBox(Application* app, std::u16string title, const std::u16string& text,
                                MessageBoxButtons buttons) {
    if (!app) return MessageBoxResult::None;
    // An unknown set has no button to end the dialog with, so it is not shown at all.
    const std::vector<ButtonChoice> choices = ButtonsOf(buttons);
    if (choices.empty()) return MessageBoxResult::None;

    Dialog dialog;
    auto window = std::make_unique<Window>(app);
    dialog.window = window.get();
    window->SetColor(0xC0, 0x0F);
    window->SetCentered(true);
    window->SetFullScreen(false);
    window->SetBorderStyle(2);

    // One message line makes the box of 10 rows; every further line adds one, while the box
    // stays within the screen's height (a screen lower than 10 rows cuts the box itself). The
    // lines that find no room are left out.
    std::vector<std::u16string> lines = WrapLines(text, kTextCells);
    const ScreenBuffer* screen = app->GetScreenBuffer();
    const uint64_t wanted = uint64_t{kRowsAroundMessage} + lines.size();
    const uint64_t room = screen ? std::max<uint64_t>(screen->GetHeight(), 10) : wanted;
    const auto rows = static_cast<uint32_t>(std::min(wanted, room));
    lines.resize(rows - kRowsAroundMessage);
    window->SetSize(rows, kWidth);

    title.resize(FitColumns(title, kTextCells));
    auto titleLabel = std::make_unique<Controls::Label>(std::move(title));
    titleLabel->SetPosition(2, 2);
    window->AddControl(titleLabel.get());
    std::vector<std::unique_ptr<Controls::Label>> messageLabels;
    for (std::u16string& line : lines) {
        auto label = std::make_unique<Controls::Label>(std::move(line));
        label->SetPosition(2, kMessageRow + static_cast<uint32_t>(messageLabels.size()));
        window->AddControl(label.get());
        messageLabels.push_back(std::move(label));
    }
    const uint32_t buttonRow = rows - 2;

    std::vector<std::unique_ptr<ResultButton>> created;
    for (const ButtonChoice& choice : choices) {
        auto button = std::make_unique<ResultButton>(choice.caption, &dialog, choice.result);
        button->onClick.AddHandler(&StoreResult);
        button->SetSize(1, 10);
        created.push_back(std::move(button));
    }

    // Equal gaps on both sides and between the buttons.
    const uint32_t w = window->GetWidth();
    const uint32_t b = created.front()->GetWidth();
    if (created.size() == 1) {
        created[0]->SetPosition((w - 10) / 2, buttonRow);
    } else if (created.size() == 2) {
        const uint32_t gap = (w - 20) / 3;
        created[0]->SetPosition(gap, buttonRow);
        created[1]->SetPosition(b + 2 * gap, buttonRow);
    } else {
        const uint32_t gap = (w - 30) / 4;
        created[0]->SetPosition(gap, buttonRow);
        created[1]->SetPosition(b + 2 * gap, buttonRow);
        created[2]->SetPosition(3 * gap + 2 * b, buttonRow);
    }
    for (const auto& button : created) window->AddControl(button.get());

    window->Show();

    // Buttons first, then the labels, then the window, as they were made.
    created.clear();
    titleLabel.reset();
    messageLabels.clear();
    window.reset();
    return dialog.result;
}

}  // namespace Zavlin
