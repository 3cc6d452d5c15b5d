// Listing the language modules of a folder (see language_scan.h).
#include "language/language_scan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "text/strings.h"
#include "platform/version_note.h"

namespace knr::lang {

namespace {

// The code a file name carries in place of the pattern's "*"; empty when it does not match.
std::string CodeOf(std::string_view fileName, std::string_view pattern) {
    // The code is the text between the pattern's prefix and suffix. For example, pattern "x*.dat"
    // with file "xDEU.dat" gives prefix "x", suffix ".dat" and code "DEU". A pattern without "*"
    // matches no file.
    const size_t star = pattern.find('*');
    if (star == std::string_view::npos) return {};
    const std::string_view prefix = pattern.substr(0, star);
    const std::string_view suffix = pattern.substr(star + 1);
    // Using <= rather than < makes the code at least one character long. So "x.dat" is rejected
    // even though it has the prefix and suffix.
    if (fileName.size() <= prefix.size() + suffix.size()) return {};
    if (!fileName.starts_with(prefix) || !fileName.ends_with(suffix)) return {};
    const std::string_view code = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    // A code is one to four ASCII letters or digits. "DEUTSCH" (seven characters) or "de-at" (has
    // a dash) give an empty result, which the caller skips.
    if (code.size() > 4) return {};
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return std::string(code);
}

bool HasVersion(const std::string& path, std::string_view version) {
    const platform::VersionNote note = platform::ReadVersionNote(path);
    if (note.status != platform::VersionNoteStatus::Found) return false;
    const std::string text = std::to_string(note.parts[0]) + "." + std::to_string(note.parts[1]) + "." +
                             std::to_string(note.parts[2]) + "." + std::to_string(note.parts[3]);
    return text == version;
}

}  // namespace

std::vector<FoundLanguage> ScanLanguages(std::string_view folder, std::string_view pattern, std::string_view version) {
    std::vector<FoundLanguage> found;
    std::error_code error;
    // An empty folder means the current directory. Paths then come out as "./name".
    const std::string base = folder.empty() ? std::string(".") : std::string(folder);
    // A failure to open the folder or to advance stops the scan. Whatever was collected so far is
    // still sorted and returned.
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::string code = CodeOf(it->path().filename().native(), pattern);
        if (code.empty()) continue;
        // Joining with "/" under the root would give "//name", so the root contributes no text and
        // the path becomes "/name".
        std::string path = (base == "/" ? std::string() : base) + "/" + it->path().filename().native();
        if (HasVersion(path, version)) found.push_back({std::move(code), std::move(path)});
    }
    // For example, codes "eng", "NTV", "Deu" sort to NTV, Deu, eng. When two files give the same
    // code apart from case, such as "deu" and "DEU", the path decides, so the order does not
    // depend on directory listing order.
    std::sort(found.begin(), found.end(), [](const FoundLanguage& a, const FoundLanguage& b) {
        const bool aNeutral = IEquals(a.code, "NTV"), bNeutral = IEquals(b.code, "NTV");
        if (aNeutral != bNeutral) return aNeutral;
        const std::string aCode = ToUpperAscii(a.code), bCode = ToUpperAscii(b.code);
        return aCode != bCode ? aCode < bCode : a.path < b.path;
    });
    return found;
}

}  // namespace knr::lang
