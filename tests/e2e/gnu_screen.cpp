/*
 * Prepares a directory with a socket folder and a screenrc, then returns, without running it, the
 * shell command that starts a program in GNU screen there.
 */
#include "gnu_screen.h"

#include <fstream>

namespace Zavlin::Testing {

std::string GnuScreenCommand(const std::filesystem::path& dir, const std::string& term,
                             const std::string& program) {
    std::filesystem::create_directories(dir / "sockets");
    // Mode 0700: screen refuses a socket directory that others can enter.
    std::filesystem::permissions(dir / "sockets", std::filesystem::perms::owner_all);
    std::ofstream(dir / "screenrc") << "startup_message off\nautodetach off\n";
    const std::string d = dir.string();
    return "SCREENDIR='" + d + "/sockets' SYSSCREENRC=/dev/null HOME='" + d +
           "' LC_ALL=C.UTF-8 screen -U -c '" + d + "/screenrc' " +
           (term.empty() ? "" : "-T " + term + " ") + "'" + program + "'";
}

}  // namespace Zavlin::Testing
