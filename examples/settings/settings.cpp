#include "settings.h"

#include <charconv>

using namespace Zavlin;
using namespace Zavlin::Controls;

std::optional<uint16_t> ParsePort(const std::u16string& text) {
    // from_chars takes digits only: no sign, no blank, no base prefix.
    const std::string digits = ToUtf8(text);
    const char* end = digits.data() + digits.size();
    uint32_t value = 0;
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end || value < 1 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

SettingsApp::SettingsApp(Application& application) : app(application) {
    window.SetCentered(true);
    window.SetSizeFromLayout(true);
    window.SetBorderStyle(2);
    window.SetColor(Attribute(Colors::kBlack, Colors::kGray));
    name.SetWidth(29);  // the window as wide as that makes it
    port.SetWidth(7);
    form.Add({&checks, &buttons}).SetGap(1).SetPadding(1);
    window.SetLayout(&form);
}

void SettingsApp::Ok() {
    const std::optional<uint16_t> number = ParsePort(port.GetText());
    const bool named = !name.GetText().empty();
    if (named && number) {
        accepted = Settings{name.GetText(), *number, protocol.GetSelectedIndex(),
                            autoConnect.IsChecked(), keepLog.IsChecked()};
        return window.Close();
    }
    ShowMessageBox(&app, u"Settings",
                   named ? u"The port must be a number from 1 to 65535." : u"Please enter a name.");
    window.FocusControl(named ? &port : &name);
}
