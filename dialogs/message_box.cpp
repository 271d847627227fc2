#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>
#include <zavlin/dialogs/message_box.h>

#include <memory>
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

}  // namespace

MessageBoxResult ShowMessageBox(Application* app, std::u16string title, std::u16string text,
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
    window->SetSize(10, 50);
    window->SetBorderStyle(2);

    auto titleLabel = std::make_unique<Controls::Label>(std::move(title));
    titleLabel->SetPosition(2, 2);
    auto messageLabel = std::make_unique<Controls::Label>(std::move(text));
    messageLabel->SetPosition(2, 4);
    window->AddControl(titleLabel.get());
    window->AddControl(messageLabel.get());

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
        created[0]->SetPosition((w - 10) / 2, 8);
    } else if (created.size() == 2) {
        const uint32_t gap = (w - 20) / 3;
        created[0]->SetPosition(gap, 8);
        created[1]->SetPosition(b + 2 * gap, 8);
    } else {
        const uint32_t gap = (w - 30) / 4;
        created[0]->SetPosition(gap, 8);
        created[1]->SetPosition(b + 2 * gap, 8);
        created[2]->SetPosition(3 * gap + 2 * b, 8);
    }
    for (const auto& button : created) window->AddControl(button.get());

    window->Show();

    // Buttons first, then the labels, then the window, as they were made.
    created.clear();
    titleLabel.reset();
    messageLabel.reset();
    window.reset();
    return dialog.result;
}

}  // namespace Zavlin
