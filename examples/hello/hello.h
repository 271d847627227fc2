// A window that asks for a name and greets it in a message box.
#pragma once

#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>

#include <string>

class HelloWindow {
  public:
    explicit HelloWindow(Zavlin::Application& application);

    // Shows the window; returns when Quit has closed it.
    void Run() { window.Show(); }
    // The message of the last greeting shown, empty before the first.
    const std::u16string& LastGreeting() const { return lastGreeting; }

  private:
    Zavlin::Application& app;
    Zavlin::Window window;
    Zavlin::Controls::Label prompt{u"Your name:"};
    Zavlin::Controls::EditBox name;
    Zavlin::Controls::Button greet{u"Greet"};
    Zavlin::Controls::Button quit{u"Quit"};
    std::u16string lastGreeting;
};
