#include "settings.h"

#include <zavlin/dialogs/message_box.h>
#include <zavlin/screen/colors.h>

using namespace Zavlin;
using namespace Zavlin::Colors;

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
    constexpr uint16_t kForm = Attribute(kBlack, kGray);
    window.SetCentered(true);
    window.SetSize(16, 44);
    window.SetBorderStyle(2);
    window.SetColor(kForm);

    for (auto* label : {&nameLabel, &portLabel, &protocolLabel}) label->SetColor(kForm);
    nameLabel.SetPosition(3, 2);
    nameBox.SetPosition(14, 2);
    nameBox.SetSize(1, 26);
    portLabel.SetPosition(3, 4);
    portBox.SetPosition(14, 4);
    portBox.SetSize(1, 7);
    protocolLabel.SetPosition(3, 6);
    protocol.SetPosition(14, 6);
    protocol.SetWidth(12);
    for (const char16_t* option : {u"TCP", u"UDP", u"WebSocket"}) protocol.AddOption(option);
    autoConnect.SetPosition(3, 10);
    keepLog.SetPosition(3, 11);
    ok.SetPosition(8, 13);
    ok.SetSize(1, 10);
    cancel.SetPosition(26, 13);
    cancel.SetSize(1, 10);
    ok.onClick.AddHandler([this](Component*) { Ok(); });
    cancel.onClick.AddHandler([this](Component*) { window.Close(); });

    // Tab order: top to bottom, OK before Cancel (labels are passed over).
    for (Control* control :
         std::initializer_list<Control*>{&nameLabel, &nameBox, &portLabel, &portBox, &protocolLabel,
                                         &protocol, &autoConnect, &keepLog, &ok, &cancel})
        window.AddControl(control);
    app.AddWindow(&window);
}

void SettingsApp::Ok() {
    if (nameBox.GetText().empty()) {
        ShowMessageBox(&app, u"Settings", u"Please enter a name.", MessageBoxButtons::OK);
        window.FocusControl(&nameBox);
        return;
    }
    const std::optional<uint16_t> port = ParsePort(portBox.GetText());
    if (!port) {
        ShowMessageBox(&app, u"Settings", u"The port must be a number from 1 to 65535.",
                       MessageBoxButtons::OK);
        window.FocusControl(&portBox);
        return;
    }
    accepted = Settings{nameBox.GetText(), *port, protocol.GetSelectedIndex(),
                        autoConnect.IsChecked(), keepLog.IsChecked()};
    window.Close();
}
