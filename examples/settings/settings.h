// A settings form: a name and a port number in edit boxes, a protocol in a radio group, two
// check boxes, OK and Cancel, laid out in rows with a column of labels. OK checks the fields; on
// a fault a message box says what is wrong and the focus goes to the field at fault, otherwise
// the window closes with the settings taken.
#pragma once

#include <zavlin/zavlin.h>

#include <cstdint>
#include <optional>
#include <string>

// What the form holds once OK has accepted it.
struct Settings {
    std::u16string name;
    uint16_t port = 0;
    int64_t protocol = 0;  // the index in the radio group
    bool autoConnect = false, keepLog = false;
};

// The port number in `text`, when it is one from 1 to 65535 written in decimal digits only.
std::optional<uint16_t> ParsePort(const std::u16string& text);

class SettingsApp {
  public:
    explicit SettingsApp(Zavlin::Application& app) : window(app, Zavlin::WindowKind::Dialog) {
        ok.onClick.AddHandler([this, &app] {
            const std::optional<uint16_t> number = ParsePort(port.GetText());
            const bool named = !name.GetText().empty();
            if (named && number) {
                accepted = Settings{name.GetText(), *number, protocol.GetSelectedIndex(),
                                    autoConnect.IsChecked(), keepLog.IsChecked()};
                return window.Close();
            }
            Zavlin::ShowMessageBox(
                &app, u"Settings",
                named ? u"The port must be a number from 1 to 65535." : u"Please enter a name.");
            window.FocusControl(named ? &port : &name);
        });
        form.Add({&checks, &buttons}).SetGap(1).SetPadding(1);
        window.SetLayout(&form);
    }

    // Shows the form; returns when OK has accepted it or Cancel or Escape has closed it.
    void Run() { window.Show(); }

    // The settings OK accepted; empty after Cancel.
    const std::optional<Settings>& Accepted() const { return accepted; }

  private:
    std::optional<Settings> accepted;
    Zavlin::Window window;
    Zavlin::Controls::EditBox name, port{u"8080"};
    Zavlin::Controls::RadioGroup protocol{u"TCP", u"UDP", u"WebSocket"};
    Zavlin::Controls::CheckBox autoConnect{u"Connect at start"}, keepLog{u"Keep a log"};
    Zavlin::Controls::Button ok{u"OK"}, cancel{u"Cancel", [this] { window.Close(); }};
    // After the controls they lay out (and so gone first); Tab follows them. The name's width
    // makes the window's.
    Zavlin::Column checks{&autoConnect, &keepLog};
    Zavlin::Row buttons{Zavlin::Space(), &ok, Zavlin::Space(), &cancel, Zavlin::Space()};
    Zavlin::Controls::Form form{{u"Name:", &name, Zavlin::Size::Fixed(29)},
                                {u"Port:", &port, Zavlin::Size::Fixed(7)},
                                {u"Protocol:", &protocol}};
};
