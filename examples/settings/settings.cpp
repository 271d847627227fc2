#include "settings.h"

using namespace Zavlin;
using namespace Zavlin::Controls;

std::optional<uint16_t> ParsePort(const std::u16string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

SettingsApp::SettingsApp(Application& application) : app(application), window(&application) {
    window.SetCentered(true);
    window.SetSize(16, 44);
    window.SetBorderStyle(2);
    window.SetColor(Attribute(Colors::kBlack, Colors::kGray));

    // Each field to the right of its label; the labels are the window's own, Tab passes over them.
    for (const char16_t* option : {u"TCP", u"UDP", u"WebSocket"}) protocol.AddOption(option);
    port.SetWidth(7);
    const std::pair<const char16_t*, Control*> rows[] = {
        {u"Name:", &name}, {u"Port:", &port}, {u"Protocol:", &protocol}};
    for (size_t i = 0; i < 3; ++i) {
        Label& label = window.Add<Label>(rows[i].first);
        label.SetColor(window.GetColor());
        fields[i].Add(&label, Size::Fixed(11)).Add(rows[i].second, i ? Size::Fit() : Size::Flex());
        form.Add(&fields[i]);
    }
    checks.Add(&autoConnect).Add(&keepLog);
    buttons.Add(&spring, Size::Flex()).Add(&ok).Add(&spring, Size::Flex()).Add(&cancel);
    buttons.Add(&spring, Size::Flex());
    form.Add(&checks).Add(&buttons);
    form.SetGap(1);
    form.SetPadding(1);
    window.SetLayout(&form);  // Tab follows it: the fields, the check boxes, OK, Cancel

    ok.onClick.AddHandler([this] { Ok(); });
    cancel.onClick.AddHandler([this] { window.Close(); });
    app.AddWindow(&window);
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
                   named ? u"The port must be a number from 1 to 65535." : u"Please enter a name.",
                   MessageBoxButtons::OK);
    window.FocusControl(named ? &port : &name);
}
