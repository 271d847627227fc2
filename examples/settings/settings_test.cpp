// The settings form on the in-memory console: keys scripted on the virtual clock, one per tick.
#include "settings.h"

#include <gtest/gtest.h>
#include <zavlin/platform/virtual_console.h>

#include <functional>
#include <string>

namespace {

namespace VC = Zavlin::VirtualConsole;
namespace C = Zavlin::Console;
constexpr int kTab = C::kVkTab, kEnter = C::kVkReturn, kSpace = C::kVkSpace, kDown = C::kVkDown;

class Keys {
  public:
    Keys& Press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) VC::PressKey(key, VC::Tick(++tick));
        return *this;
    }
    // Types `text` and Enter into the edit box the last key opened.
    Keys& Type(const std::u16string& text) {
        const std::u16string typed = text + u"\r";
        VC::TypeText(typed);
        tick += static_cast<uint64_t>(VC::MarksLeftBy(typed));
        return *this;
    }
    Keys& Then(std::function<void()> look) {
        VC::RunAt(VC::Tick(tick + 1), std::move(look));
        return *this;
    }

  private:
    uint64_t tick = 0;
};

std::u16string Screen() {
    std::u16string out;
    for (int y = 0; y < VC::PictureSize().Y; ++y) out += VC::Row(y) + u"\n";
    return out;
}

bool Shows(const std::u16string& screen, const std::u16string& text) {
    return screen.find(text) != std::u16string::npos;
}

class SettingsForm : public ::testing::Test {
  protected:
    void SetUp() override { VC::Reset({0, 0, 79, 24}); }
};

TEST(ParsePort, TakesOnlyNumbersFromOneTo65535) {
    const struct {
        std::u16string text;
        std::optional<uint16_t> port;
    } cases[] = {{u"1", 1},
                 {u"443", 443},
                 {u"65535", 65535},
                 {u"0", std::nullopt},
                 {u"65536", std::nullopt},
                 {u"", std::nullopt},
                 {u"80a", std::nullopt},
                 {u"-1", std::nullopt},
                 {u" 80", std::nullopt},
                 {u"0080", 80},
                 {u"999999", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(ParsePort(c.text), c.port);
    }
}

TEST_F(SettingsForm, ABadPortIsReportedAndTheFocusGoesBackToIt) {
    Zavlin::Application app;
    SettingsApp form(app);
    Keys keys;
    std::u16string fault;

    keys.Press(kEnter).Type(u"Ada");            // the name
    keys.Press(kTab).Press(kEnter).Type(u"0");  // the port: 80800
    keys.Press(kTab).Press(kDown);              // the protocol: UDP
    keys.Press(kTab).Press(kSpace);             // Connect at start
    keys.Press(kTab, 2).Press(kEnter);          // OK
    keys.Then([&] { fault = Screen(); });
    keys.Press(kEnter);                         // the message box's OK: back on the port
    keys.Press(kEnter).Type(u"\b\b\b\b\b443");  // typed into the port box, so it had the focus
    keys.Press(kTab, 4).Press(kEnter);          // OK again
    form.Run();

    EXPECT_TRUE(Shows(fault, u"The port must be a number from 1 to 65535."));
    ASSERT_TRUE(form.Accepted());
    EXPECT_EQ(form.Accepted()->name, u"Ada");
    EXPECT_EQ(form.Accepted()->port, 443);
    EXPECT_EQ(form.Accepted()->protocol, 1);
    EXPECT_TRUE(form.Accepted()->autoConnect);
    EXPECT_FALSE(form.Accepted()->keepLog);
}

TEST_F(SettingsForm, AMissingNameIsReportedAndTheFocusGoesBackToIt) {
    Zavlin::Application app;
    SettingsApp form(app);
    Keys keys;
    std::u16string fault;

    keys.Press(kTab, 5).Press(kEnter);  // straight to OK
    keys.Then([&] { fault = Screen(); });
    keys.Press(kEnter);  // the message box's OK: back on the name
    keys.Press(kEnter).Type(u"Bob");
    keys.Press(kTab, 5).Press(kEnter);
    form.Run();

    EXPECT_TRUE(Shows(fault, u"Please enter a name."));
    ASSERT_TRUE(form.Accepted());
    EXPECT_EQ(form.Accepted()->name, u"Bob");
    EXPECT_EQ(form.Accepted()->port, 8080);
}

TEST_F(SettingsForm, CancelClosesWithoutSettings) {
    Zavlin::Application app;
    SettingsApp form(app);
    Keys keys;
    keys.Press(kEnter).Type(u"Ada");
    keys.Press(kTab, 6).Press(kEnter);  // Cancel
    form.Run();
    EXPECT_FALSE(form.Accepted());
}

}  // namespace
