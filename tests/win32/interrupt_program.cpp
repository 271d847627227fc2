// A toolkit program that answers Ctrl+C itself: a window that counts the presses its
// Application's onInterrupt hears, and closes on Enter (its one button). Run in wine's console by
// wine_console.py, which presses Ctrl+C as a user does and reads the count off the screen.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>

#include <cstdio>
#include <string>

int main() {
    int presses = 0;
    {
        Zavlin::Application app;
        Zavlin::Window window(&app);
        window.SetSize(8, 40);
        window.SetPosition(2, 2);
        window.SetBorderStyle(2);
        Zavlin::Controls::Label count{u"Ctrl+C: 0"};
        count.SetPosition(3, 2);
        count.SetSize(1, 20);
        Zavlin::Controls::Button close{u"Close"};
        close.SetPosition(3, 5);
        close.SetSize(1, 9);
        close.onClick.AddHandler([&window](Zavlin::Component*) { window.Close(); });
        app.onInterrupt.AddHandler([&](Zavlin::Component*) {
            ++presses;
            std::u16string text = u"Ctrl+C: ";
            for (char c : std::to_string(presses)) text.push_back(static_cast<char16_t>(c));
            count.SetText(text);
        });
        window.AddControl(&count);
        window.AddControl(&close);
        app.AddWindow(&window);
        window.Show();
    }
    // After the Application: the standard output is the program's again.
    std::printf("interrupts %d\n", presses);
    return 0;
}
