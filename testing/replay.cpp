#include <zavlin/components/utf8.h>
#include <zavlin/testing/result.h>
#include <zavlin/testing/script.h>
#include <zavlin/testing/session.h>
#include <zavlin/testing/snapshot.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Zavlin::Testing {

Session& Session::Replay(const std::string& path, const std::string& pictures) {
    const Script script = LoadScript(path);
    const std::filesystem::path folder =
        std::filesystem::absolute(pictures.empty() ? script.pictures : pictures);
    const Screen start = GetScreen();
    if (script.columns != 0 && (script.columns != start.Columns() || script.rows != start.Rows()))
        throw Failure(path + ": the script's console is " + std::to_string(script.columns) + " x " +
                      std::to_string(script.rows) + ", the session's " +
                      std::to_string(start.Columns()) + " x " + std::to_string(start.Rows()));
    int stops = 0;
    for (const ScriptLine& line : script.lines) {
        const std::string where = path + ":" + std::to_string(line.number) + ": ";
        try {
            if (line.word == "wait") {
                Advance(std::chrono::milliseconds(line.count));
            } else if (line.word == "press") {
                Press(line.rest);
            } else if (line.word == "type") {
                Type(line.rest);
            } else if (line.word == "masked") {
                // The text itself was never recorded: as many letters stand for it.
                Type(std::u16string(line.count, u'x'));
            } else if (line.word == "stop") {
                char name[16];
                std::snprintf(name, sizeof name, "%02d", ++stops);
                const std::filesystem::path file = folder / (std::string(name) + ".snap");
                const Screen screen = GetScreen();
                // A missing picture, or all of them when rewriting, as any snapshot; otherwise
                // compared here, the report in the message only (a file name made of a full
                // path is no file name on every platform).
                const char* update = std::getenv("ZAVLIN_UPDATE_SNAPSHOTS");
                const bool rewrite = update && *update && std::string(update) != "0";
                const Result matched = !std::filesystem::exists(file) || rewrite
                                           ? MatchSnapshot(screen, file.string())
                                           : CompareScreens(screen, LoadSnapshot(file.string()));
                if (!matched)
                    throw Failure("stop " + std::string(name) + " (" + line.rest +
                                  "): " + matched.Message());
            } else {
                Send(line.event);
            }
        } catch (const Failure& failure) {
            throw Failure(where + failure.what());
        }
    }
    return *this;
}

}  // namespace Zavlin::Testing
