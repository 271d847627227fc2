// The settings form on the in-memory console, driven with the testing kit: keys by name, each
// handled before the next, and the screen read between them.
#include "settings.h"

#include <gtest/gtest.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/session.h>

#include <string>

namespace {

using Zavlin::Testing::Session;

class SettingsForm : public ::testing::Test {
  protected:
    void SetUp() override { Zavlin::Testing::SetSnapshotDirectory(SNAPSHOT_DIR); }

    // Text typed into the edit box that has the focus, its edit opened and closed with Enter.
    static void Enter(Session& session, const std::string& text) {
        session.Press("Enter").Type(text).Press("Enter");
    }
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
    Session session(80, 25);
    Zavlin::Application app;
    SettingsApp form(app);
    auto program = session.Start(app, [&] { form.Run(); });
    EXPECT_SNAPSHOT(session.GetScreen(), "form");

    Enter(session, "Ada");  // the name
    session.Press("Tab");
    Enter(session, "0");             // the port: 80800
    session.Press("Tab Down");       // the protocol: UDP
    session.Press("Tab Space");      // Connect at start
    session.Press("Tab Tab Enter");  // OK
    const auto fault = session.GetScreen();
    EXPECT_SNAPSHOT(fault, "port-out-of-range");
    session.Press("Enter");                  // the message box's OK: back on the port
    Enter(session, "\b\b\b\b\b443");         // typed into the port box, so it had the focus
    session.Press("Tab Tab Tab Tab Enter");  // OK again
    session.Finish();

    EXPECT_TRUE(fault.Shows("The port must be a number from 1 to 65535."));
    ASSERT_TRUE(form.Accepted());
    EXPECT_EQ(form.Accepted()->name, u"Ada");
    EXPECT_EQ(form.Accepted()->port, 443);
    EXPECT_EQ(form.Accepted()->protocol, 1);
    EXPECT_TRUE(form.Accepted()->autoConnect);
    EXPECT_FALSE(form.Accepted()->keepLog);
}

TEST_F(SettingsForm, AMissingNameIsReportedAndTheFocusGoesBackToIt) {
    Session session(80, 25);
    Zavlin::Application app;
    SettingsApp form(app);
    auto program = session.Start(app, [&] { form.Run(); });

    session.Press("Tab Tab Tab Tab Tab Enter");  // straight to OK
    const auto fault = session.GetScreen();
    session.Press("Enter");  // the message box's OK: back on the name
    Enter(session, "Bob");
    session.Press("Tab Tab Tab Tab Tab Enter");
    session.Finish();

    EXPECT_TRUE(fault.Shows("Please enter a name."));
    ASSERT_TRUE(form.Accepted());
    EXPECT_EQ(form.Accepted()->name, u"Bob");
    EXPECT_EQ(form.Accepted()->port, 8080);
}

TEST_F(SettingsForm, CancelClosesWithoutSettings) {
    Session session(80, 25);
    Zavlin::Application app;
    SettingsApp form(app);
    auto program = session.Start(app, [&] { form.Run(); });
    Enter(session, "Ada");
    session.Press("Tab Tab Tab Tab Tab Tab Enter");  // Cancel
    session.Finish();
    EXPECT_FALSE(form.Accepted());
}

}  // namespace
