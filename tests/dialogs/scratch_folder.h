// A folder of real files for the dialogs' tests, made fresh under the temporary folder and
// removed afterwards: folders and files named in Czech, Japanese, full-width letters and emoji,
// and a folder without read permission.
#pragma once

#include <zavlin/components/utf8.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Testing {

namespace fs = std::filesystem;

// A path from UTF-8 text, on every system.
inline fs::path U8Path(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchFolder {
  public:
    // In the order the dialogs list them: folders, then files, by name.
    static inline const std::vector<std::string> kFolders = {"src", "zamčeno", "Zápisky"};
    static inline const std::vector<std::string> kFiles = {
        "apple.txt",  "Notes.txt",    "readme.MD", "žluťoučký kůň.txt",
        "日本語.txt", "ｗｉｄｅ.txt", "🎉 party.md"};
    static constexpr std::string_view kLocked = "zamčeno";

    ScratchFolder() {
        root = fs::temp_directory_path() /
               ("zavlin-dialogs-" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        for (const std::string& folder : kFolders) fs::create_directory(root / U8Path(folder));
        for (const std::string& file : kFiles) Write(file, "text of " + file);
        std::ofstream(root / U8Path("Zápisky") / U8Path("úkol.txt")) << "inside";
        fs::permissions(Path(kLocked), fs::perms::none);
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::permissions(Path(kLocked), fs::perms::owner_all, error);
        fs::remove_all(root, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path Path(std::string_view utf8) const { return root / U8Path(utf8); }
    void Write(std::string_view name, std::string_view text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // Whether the locked folder really cannot be read (not so for root, nor where permissions
    // do not take away reading).
    bool LockedIsUnreadable() const {
        std::error_code error;
        fs::directory_iterator it(Path(kLocked), error);
        return static_cast<bool>(error);
    }

    fs::path root;
};

// While it lives, a process running as root reads files as an ordinary user, for whom a folder
// without read permission is one (root reads it anyway). Elsewhere it changes nothing.
class ReadingAsAUser {
  public:
    ReadingAsAUser() {
#ifndef _WIN32
        if (::geteuid() == 0) dropped = ::seteuid(kNobody) == 0;
#endif
    }
    ~ReadingAsAUser() {
#ifndef _WIN32
        if (dropped && ::seteuid(0) != 0) std::abort();
#endif
    }
    ReadingAsAUser(const ReadingAsAUser&) = delete;
    ReadingAsAUser& operator=(const ReadingAsAUser&) = delete;

  private:
    static constexpr unsigned kNobody = 65534;
    bool dropped = false;
};

}  // namespace Zavlin::Testing
