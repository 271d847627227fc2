#include <zavlin/dialogs/message_box.h>

#include <vector>

#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>

namespace Zavlin {

namespace {

// Shared by every call: one message box is shown at a time, and its buttons' handlers are plain
// functions that can reach the dialog only through these.
Window* dialogWindow = nullptr;
MessageBoxResult dialogResult = MessageBoxResult::None;

template <MessageBoxResult result>
void StoreResult(Component*) {
    dialogResult = result;
    dialogWindow->Close();
}

struct ButtonChoice {
    const char16_t* caption;
    EventHandler handler;
};

std::vector<ButtonChoice> ButtonsOf(MessageBoxButtons set) {
    const ButtonChoice ok{u"OK", &StoreResult<MessageBoxResult::OK>};
    const ButtonChoice yes{u"Yes", &StoreResult<MessageBoxResult::Yes>};
    const ButtonChoice no{u"No", &StoreResult<MessageBoxResult::No>};
    const ButtonChoice cancel{u"Cancel", &StoreResult<MessageBoxResult::Cancel>};
    const ButtonChoice abort{u"Abort", &StoreResult<MessageBoxResult::Abort>};
    const ButtonChoice retry{u"Retry", &StoreResult<MessageBoxResult::Retry>};
    const ButtonChoice ignore{u"Ignore", &StoreResult<MessageBoxResult::Ignore>};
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
    dialogResult = MessageBoxResult::None;
    if (!app) return MessageBoxResult::None;
    // An unknown set has no button to end the dialog with, so it is not shown at all.
    const std::vector<ButtonChoice> choices = ButtonsOf(buttons);
    if (choices.empty()) return MessageBoxResult::None;

    auto* window = new Window(app);
    dialogWindow = window;
    window->SetColor(0xC0, 0x0F);
    window->SetCentered(true);
    window->SetFullScreen(false);
    window->SetSize(10, 50);
    window->SetBorderStyle(2);

    auto* titleLabel = new Controls::Label(std::move(title));
    titleLabel->SetPosition(2, 2);
    auto* messageLabel = new Controls::Label(std::move(text));
    messageLabel->SetPosition(2, 4);
    window->AddControl(titleLabel);
    window->AddControl(messageLabel);

    std::vector<Controls::Button*> created;
    for (const ButtonChoice& choice : choices) {
        auto* button = new Controls::Button(choice.caption);
        button->onClick.AddHandler(choice.handler);
        button->SetSize(1, 10);
        created.push_back(button);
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
    for (Controls::Button* button : created) window->AddControl(button);

    window->Show();

    for (Controls::Button* button : created) delete button;
    delete titleLabel;
    delete messageLabel;
    delete window;
    return dialogResult;
}

}  // namespace Zavlin
