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
    bool autoConnect = false;
    bool keepLog = false;
};

// The port number in `text`, when it is one from 1 to 65535 written in decimal digits only.
std::optional<uint16_t> ParsePort(const std::u16string& text);

class SettingsApp {
  public:
    explicit SettingsApp(Zavlin::Application& application);

    // Shows the form; returns when OK has accepted it or Cancel has been pressed.
    void Run() { window.Show(); }

    // The settings OK accepted; empty after Cancel.
    const std::optional<Settings>& Accepted() const { return accepted; }

  private:
    void Ok();

    Zavlin::Application& app;
    std::optional<Settings> accepted;
    Zavlin::Window window{app};
    Zavlin::Controls::EditBox name, port{u"8080"};
    Zavlin::Controls::RadioGroup protocol{u"TCP", u"UDP", u"WebSocket"};
    Zavlin::Controls::CheckBox autoConnect{u"Connect at start"}, keepLog{u"Keep a log"};
    Zavlin::Controls::Button ok{u"OK", [this] { Ok(); }};
    Zavlin::Controls::Button cancel{u"Cancel", [this] { window.Close(); }};
    // After the controls they lay out (and so gone first); Tab follows them.
    Zavlin::Column checks{&autoConnect, &keepLog};
    Zavlin::Row buttons{Zavlin::Space(), &ok, Zavlin::Space(), &cancel, Zavlin::Space()};
    Zavlin::Controls::Form form{
        {u"Name:", &name, Zavlin::Size::Flex()}, {u"Port:", &port}, {u"Protocol:", &protocol}};
};
