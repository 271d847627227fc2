#include <zavlin/components/utf8.h>
#include <zavlin/dialogs/folder_reader.h>

#include <algorithm>

namespace Zavlin::Dialogs {

namespace fs = std::filesystem;

namespace {

// A unit's place in code-point order: the surrogates (the characters past U+FFFF) after the
// rest of the BMP, where their code points are.
char32_t Rank(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit + 0x2000;
    if (unit >= 0xE000) return unit - 0x800;
    return unit;
}

char16_t FoldAscii(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit; }

bool NameBefore(const std::u16string& a, const std::u16string& b) {
    const auto folded = [](char16_t x, char16_t y) {
        return Rank(FoldAscii(x)) < Rank(FoldAscii(y));
    };
    if (std::ranges::lexicographical_compare(a, b, folded)) return true;
    if (std::ranges::lexicographical_compare(b, a, folded)) return false;
    return std::ranges::lexicographical_compare(
        a, b, [](char16_t x, char16_t y) { return Rank(x) < Rank(y); });
}

}  // namespace

std::vector<FolderEntry> FolderReader::Read(const fs::path& folder, std::error_code& error) const {
    error.clear();
    std::vector<FolderEntry> entries;
    std::error_code ignored;  // an entry that cannot be looked at is listed as a file
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        entries.push_back({path, PathText(path.filename()), it->is_directory(ignored)});
    }
    if (error) return {};
    std::ranges::sort(entries, [](const FolderEntry& a, const FolderEntry& b) {
        if (a.folder != b.folder) return a.folder;
        return NameBefore(a.name, b.name);
    });
    return entries;
}

std::vector<fs::path> FolderReader::Drives() const {
    std::vector<fs::path> drives;
#ifdef _WIN32
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const char16_t root[] = {letter, u':', u'\\', 0};
        std::error_code error;
        if (fs::exists(TextPath(root), error)) drives.push_back(TextPath(root));
    }
#endif
    return drives;
}

std::u16string FolderReader::PathText(const fs::path& path) {
#ifdef _WIN32
    const std::wstring& units = path.native();
    return {units.begin(), units.end()};
#else
    return FromUtf8(path.native());
#endif
}

fs::path FolderReader::TextPath(std::u16string_view text) {
#ifdef _WIN32
    return fs::path(std::wstring(text.begin(), text.end()));
#else
    return fs::path(ToUtf8(text));
#endif
}

Controls::TreeView::ChildSource FolderReader::FolderTree(fs::path root) {
    return [root = std::move(root)](const Controls::TreeView::Path& path) {
        std::vector<Controls::TreeView::Item> folders;
        std::error_code error;
        for (const FolderEntry& entry : FolderReader().Read(TreeFolder(root, path), error))
            if (entry.folder) folders.push_back({entry.name, true});
        return folders;
    };
}

fs::path FolderReader::TreeFolder(fs::path root, const Controls::TreeView::Path& path) {
    for (const std::u16string& name : path) root /= TextPath(name);
    return root;
}

}  // namespace Zavlin::Dialogs
