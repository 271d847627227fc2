// Record and replay: a program run with ZAVLIN_RECORD set writes its input as a script of the kit,
// and Session::Replay plays the script back on virtual time, holding each stop to its picture.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/screen/colors.h>
#include <zavlin/testing/render.h>
#include <zavlin/testing/script.h>
#include <zavlin/testing/session.h>
#include <zavlin/testing/snapshot.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "demo.h"
#include "support/recorded_stops.h"

namespace Zavlin::Testing {
namespace {

using namespace std::chrono_literals;
using Controls::EditBox;
using Controls::ListBox;

// A scratch folder of the test's own, removed at its end.
struct Scratch {
    Scratch() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("zavlin-replay-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::filesystem::path folder;
};

// ZAVLIN_RECORD set while the Application is made (it opens the recording), unset at once after.
struct Recording {
    explicit Recording(const std::string& path) { Set(path.c_str()); }
    ~Recording() { Set(nullptr); }
    static void Set(const char* value) {
#ifdef _WIN32
        _putenv_s("ZAVLIN_RECORD", value ? value : "");
#else
        if (value)
            ::setenv("ZAVLIN_RECORD", value, 1);
        else
            ::unsetenv("ZAVLIN_RECORD");
#endif
    }
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A window of every kind of input: a name box, a masked password box, a long list.
struct Login {
    explicit Login(Application& application) : window(&application) {
        window.SetCentered(true);
        window.SetSize(14, 40);
        window.SetBorderStyle(1);
        window.SetColor(Attribute(Colors::kWhite, Colors::kBlue));
        name.SetPosition(2, 2);
        name.SetSize(1, 20);
        password.SetPosition(2, 4);
        password.SetSize(1, 20);
        password.SetMasked(true);
        list.SetPosition(2, 6);
        list.SetSize(5, 20);
        for (int i = 1; i <= 30; ++i) list.AddItem(u"item " + FromUtf8(std::to_string(i)));
        window.AddControl(&name);
        window.AddControl(&password);
        window.AddControl(&list);
        application.AddWindow(&window);
    }
    Window window;
    EditBox name;
    EditBox password;
    ListBox list;
};

void RunDemo(Application& app) {
    Demo::DemoObjects* demo = Demo::BuildDemo(&app);
    demo->mainWindow->Show();
    Demo::DestroyDemo(demo);
}

TEST(Replay, ARecordedTourOfTheDemoShowsTheTourPictures) {
    // The demonstration's tour (tests/scripts/demo-tour.script) played while recording, with
    // time passing between the steps; the recording, given the tour's stops where they were
    // seen, replays to the tour's pictures at the same virtual times.
    Scratch scratch;
    const std::string tour = std::string(ZAVLIN_SCRIPTS) + "/demo-tour.script";
    const std::string pictures = PicturesOf(tour);
    const std::string recorded = scratch.Path("tour.script");
    const Script script = LoadScript(tour);
    std::vector<std::pair<size_t, std::string>> stops;
    uint64_t recordedEnd = 0;
    {
        Session session(script.columns, script.rows);
        std::unique_ptr<Application> app;
        {
            Recording recording(recorded);
            app = std::make_unique<Application>();
        }
        auto program = session.Start(*app, [&] { RunDemo(*app); });
        for (const ScriptLine& line : script.lines) {
            if (line.word != "stop") session.Advance(120ms);
            if (line.word == "press") session.Press(line.rest);
            if (line.word == "type") session.Type(line.rest);
            if (line.word != "stop") continue;
            char name[32];
            std::snprintf(name, sizeof name, "/%02zu", stops.size() + 1);
            EXPECT_TRUE(MatchSnapshot(session.GetScreen(), pictures + name)) << line.rest;
            stops.emplace_back(FileText(recorded).size(), line.rest);
        }
        recordedEnd = session.Now();
    }
    const std::string recording = FileText(recorded);
    EXPECT_EQ(recording.rfind("# ", 0), 0u);
    EXPECT_NE(recording.find("\nconsole 120 30\n"), std::string::npos);
    EXPECT_NE(recording.find("\nwait 120\npress Enter\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\ntype A\ntype h\ntype o\ntype j\n"), std::string::npos)
        << "the letters typed at one moment, each on its line";
    // Absolute with its drive: on Windows a path from the root alone would be taken on the
    // drive of the recording's folder.
    WriteText(recorded, "pictures " + std::filesystem::absolute(pictures).string() + "\n" +
                            WithStops(recording, stops));

    Session session(script.columns, script.rows);
    Application app;
    auto program = session.Start(app, [&] { RunDemo(app); });
    session.Replay(recorded);
    EXPECT_EQ(session.Now(), recordedEnd) << "the same waits, on virtual time";
}

TEST(Replay, TheTourRecordedInXtermShowsTheTourPictures) {
    // tests/scripts/demo-tour-recorded.script: typed into xterm with xdotool, real times.
    const std::string path = std::string(ZAVLIN_SCRIPTS) + "/demo-tour-recorded.script";
    const Script script = LoadScript(path);
    EXPECT_EQ(std::filesystem::path(script.pictures),
              std::filesystem::path(ZAVLIN_SCRIPTS) / "demo-tour");
    Session session(script.columns, script.rows);
    Application app;
    auto program = session.Start(app, [&] { RunDemo(app); });
    session.Replay(path);
    EXPECT_GT(session.Now(), 500u) << "its waits";
}

TEST(Replay, EveryKindOfInputReplaysToTheSamePictures) {
    Scratch scratch;
    const std::string recorded = scratch.Path("login.script");
    std::vector<std::pair<size_t, std::string>> stops;
    std::vector<Screen> seen;
    {
        Session session(80, 25);
        std::unique_ptr<Application> app;
        {
            Recording recording(recorded);
            app = std::make_unique<Application>();
        }
        Login login(*app);
        auto program = session.Start(*app, [&] { login.window.Show(); });
        const auto stop = [&](const std::string& what) {
            seen.push_back(session.GetScreen());
            stops.emplace_back(FileText(recorded).size(), what);
        };
        session.Click(login.name)
            .Advance(40ms)
            .Type("Ada")
            .Paste(u" Love\nlace\t\\")
            .Press("Enter");
        stop("a name typed and pasted");
        session.Advance(300ms).Press("Tab Enter").Type("hunter2").Press("Left Backspace Enter");
        stop("a password");
        const Area list = session.AreaOf(login.list);
        session.Wheel(list.x + 1, list.y + 1, 3).Press("Down Down Shift+Tab Tab");
        stop("the list scrolled");
        session.Resize(100, 30).Advance(1s).Drag(session.PointOf(login.list),
                                                 session.PointOf(login.name));
        stop("resized, a drag");
        session.Press("Ctrl+Shift+F5 Alt+x Escape");
        stop("keys with modifiers");
        EXPECT_EQ(login.password.GetText(), u"hunte2");
    }
    const std::string recording = FileText(recorded);
    for (const char* line :
         {"\nmouse press left ", "\nmouse release left ", "\nmouse wheel-down ",
          "\nmouse move left ", "\npaste  Love\\nlace\\t\\\\\n", "\nresize 100 30\n",
          "\npress Ctrl+Shift+F5\n", "\npress Alt+x\n", "\nwait 300\n", "\nwait 1000\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
    // The stops' pictures are the ones the recording session showed.
    const std::filesystem::path pictures = scratch.folder / "login";
    std::filesystem::create_directory(pictures);
    for (size_t i = 0; i < seen.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%02zu.snap", i + 1);
        WriteText((pictures / name).string(), WriteSnapshot(seen[i]));
    }
    WriteText(recorded, WithStops(recording, stops));

    Session session(80, 25);
    Application app;
    Login login(app);
    auto program = session.Start(app, [&] { login.window.Show(); });
    session.Replay(recorded);
    EXPECT_EQ(login.name.GetText(), u"Ada Love lace \\");
    EXPECT_EQ(login.password.GetText(), u"xxxxxx") << "the length alone was recorded";
}

TEST(Replay, AMaskedBoxsTextNeverReachesTheRecordingOrTheScreen) {
    Scratch scratch;
    const std::string recorded = scratch.Path("secret.script");
    Session session(80, 25);
    std::unique_ptr<Application> app;
    {
        Recording recording(recorded);
        app = std::make_unique<Application>();
    }
    Login login(*app);
    auto program = session.Start(*app, [&] { login.window.Show(); });
    session.Press("Tab");
    session.Type("hunter");  // before the edit opens: the box's letters are still a secret
    session.Press("Enter").Type(u"p\u00e1s w\U0001F600").Paste(u"s3cr\u00e9t").Press("Space");
    EXPECT_EQ(login.password.GetText(), u"p\u00e1s w\U0001F600s3cr\u00e9t ");
    const Screen screen = session.GetScreen();
    EXPECT_TRUE(screen.Shows(
        u"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"));
    for (const char16_t* secret : {u"p\u00e1s", u"s3cr", u"w\U0001F600"})
        EXPECT_FALSE(screen.Shows(secret));
    EXPECT_EQ(ToUtf8(login.password.Describe()), "edit box, masked") << "never said in clear";
    session.Press("Enter Tab");
    session.Type("visible");  // the list has the focus now: in clear
    const std::string recording = FileText(recorded);
    for (const char* secret : {"hunter", "p\xc3\xa1s", "s3cr", "\xf0\x9f\x98\x80", "press Space"})
        EXPECT_EQ(recording.find(secret), std::string::npos) << secret << " in\n" << recording;
    EXPECT_NE(recording.find("\nmasked 1\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\nmasked 6\n"), std::string::npos) << "the paste, as its length";
    EXPECT_NE(recording.find("\ntype v\n"), std::string::npos) << recording;
}

TEST(Replay, AMaskedBoxDrawsABulletForEachCharacter) {
    struct Case {
        const char16_t* text;
        int width;
        const char* shown;
    };
    const Case cases[] = {
        {u"abc", 8, "\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2     "},
        {u"\u4e2d\u6587e\u0301", 8, "\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2     "},  // wide, combined
        {u"abcdefghij", 4, "\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2 "},  // the end that fits
    };
    for (const Case& c : cases) {
        EditBox box{std::u16string(c.text)};
        box.SetSize(1, static_cast<uint32_t>(c.width));
        box.SetMasked(true);
        EXPECT_EQ(Render(box, c.width, 1).RowText(0), c.shown) << ToUtf8(c.text);
        EXPECT_EQ(box.GetText(), c.text) << "the text itself is kept";
        box.SetMasked(false);
        EXPECT_FALSE(Render(box, c.width, 1).RowText(0).find("\xe2\x80\xa2") == 0);
    }
}

TEST(Replay, AMalformedScriptFailsNamingItsLine) {
    struct Case {
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {"# a comment\n\npress Tab\njump 3\n", "x.script:4: no such line: jump 3"},
        {"press Tab Sideways\n", "x.script:1: no key is named \"Sideways\""},
        {"console 80\n", "x.script:1: console needs COLUMNS ROWS"},
        {"wait soon\n", "x.script:1: wait needs a whole number"},
        {"wait 5\r\nmasked -1\r\n", "x.script:2: masked needs a whole number"},
        {"mouse press left 3\n", "x.script:1: mouse needs ACTION BUTTON X Y"},
        {"mouse hover left 3 4\n", "x.script:1: mouse needs"},
        {"mouse press left 3 4 Hyper\n", "x.script:1: mouse needs"},
        {"resize 0 25\n", "x.script:1: resize needs COLUMNS ROWS"},
        {"paste a\\qb\n", "x.script:1: paste: no such escape"},
        {"press\n", "x.script:1: press needs a key"},
    };
    for (const Case& c : cases) {
        try {
            ParseScript(c.text, "x.script");
            ADD_FAILURE() << c.text << " was read";
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.said), std::string::npos)
                << failure.what();
        }
    }

    // Nothing of a malformed script is played.
    Scratch scratch;
    const std::string path = scratch.Path("bad.script");
    WriteText(path, "console 80 25\nwait 500\npress Tab\nstop here\nclick 3 4\n");
    Session session(80, 25);
    Application app;
    Login login(app);
    auto program = session.Start(app, [&] { login.window.Show(); });
    try {
        session.Replay(path);
        ADD_FAILURE() << "the script was played";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("bad.script:5: no such line: click 3 4"),
                  std::string::npos)
            << failure.what();
    }
    EXPECT_EQ(session.Now(), 0u);
    EXPECT_EQ(session.FocusedControl(), &login.name);
    EXPECT_FALSE(std::filesystem::exists(scratch.folder / "bad")) << "no picture written";
}

TEST(Replay, AStopShowingAnotherPictureOrConsoleFailsNamingItsLine) {
    Scratch scratch;
    const std::string path = scratch.Path("stops.script");
    Session session(80, 25);
    Application app;
    Login login(app);
    auto program = session.Start(app, [&] { login.window.Show(); });
    std::filesystem::create_directory(scratch.folder / "stops");
    WriteText(scratch.Path("stops/01.snap"), WriteSnapshot(session.GetScreen()));
    WriteText(path, "console 80 25\nstop the start\npress Tab\nstop the start again\n");
    WriteText(scratch.Path("stops/02.snap"), WriteSnapshot(session.GetScreen()));
    try {
        session.Replay(path);
        ADD_FAILURE() << "the second stop passed";
    } catch (const Failure& failure) {
        const std::string said = failure.what();
        EXPECT_NE(said.find("stops.script:4: stop 02 (the start again): "), std::string::npos)
            << said;
        EXPECT_NE(said.find("differ"), std::string::npos) << said;
    }

    WriteText(path, "console 100 30\npress Tab\n");
    try {
        session.Replay(path);
        ADD_FAILURE() << "played on another console";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what())
                      .find("the script's console is 100 x 30, the "
                            "session's 80 x 25"),
                  std::string::npos)
            << failure.what();
    }
}

TEST(Replay, AnUnwritableRecordingIsSaidOnceAndTheProgramRuns) {
    ::testing::internal::CaptureStderr();
    {
        Session session(80, 25);
        std::unique_ptr<Application> app;
        {
            Recording recording("/nonexistent-zavlin-folder/x.script");
            app = std::make_unique<Application>();
        }
        Login login(*app);
        auto program = session.Start(*app, [&] { login.window.Show(); });
        session.Press("Enter").Type("Ada").Press("Enter Tab");
        EXPECT_EQ(login.name.GetText(), u"Ada");
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string line = "zavlin: cannot record to /nonexistent-zavlin-folder/x.script: ";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << "said once: " << said;
}

}  // namespace
}  // namespace Zavlin::Testing
