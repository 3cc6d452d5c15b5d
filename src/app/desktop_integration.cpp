// Writing and removing the per-user file-manager entries.
#include "app/desktop_integration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <dirent.h>

#include "log/html_escape.h"
#include "platform/paths.h"

namespace knr {
namespace {

// The id of the action that adding writes; its presence makes a second add change nothing, and it
// locates the action to remove.
constexpr std::string_view kThunarId = "<unique-id>knrshred-shred</unique-id>";
// Written into every script that adding makes; OwnScripts collects only files that hold it, so the
// user's own scripts stay.
constexpr std::string_view kScriptMark = "# Added by \"knrshred --integrate\"";
// Used in place of a missing or blank Thunar file.
constexpr std::string_view kEmptyThunarFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";

std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    // Each quote becomes '\'' (close, escaped quote, reopen): it's gives 'it'\''s'.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ThunarAction(const std::string& program, const IntegrationTexts& texts) {
    // The label, the description and the quoted command pass through HtmlText so they stay text
    // inside the XML; %F is where Thunar puts the selected files.
    return "<action>\n\t<icon>com.tolvane.knrshred.shred</icon>\n\t<name>" + HtmlText(texts.menuName) +
           "</name>\n\t<submenu></submenu>\n\t" + std::string(kThunarId) + "\n\t<command>" +
           HtmlText(ShellQuoted(program)) + " /s %F</command>\n\t<description>" + HtmlText(texts.description) +
           "</description>\n\t<range>*</range>\n\t<patterns>*</patterns>\n\t<directories/>\n\t<audio-files/>\n"
           "\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n\t<video-files/>\n</action>\n";
}

std::string ScriptsFolder(const std::string& dataHome) { return dataHome + "/nautilus/scripts"; }
std::string ThunarFile(const std::string& configHome) { return configHome + "/Thunar/uca.xml"; }

// Writes content to path (folders created) unless it holds that already, noting the change
// or the failure.
bool Write(IntegrationResult& result, const std::string& path, const std::string& content, mode_t mode) {
    // When the file already holds content, nothing is written and the path is not added to
    // changed, so a second add reports no changes.
    if (platform::ReadWholeFile(path) == content) return true;
    int error = platform::CreateFolders(platform::ParentFolder(path));
    // Folders first, then the file; the first failure's errno and path go into result.
    if (error == 0) error = platform::ReplaceFileAtomically(path, content, mode);
    if (error != 0) {
        result.error = error;
        result.failedPath = path;
        return false;
    }
    result.changed.push_back(path);
    return true;
}

// The Nautilus scripts that adding made, found by their mark.
std::vector<std::string> OwnScripts(const std::string& folder) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        // lstat does not follow links, and S_ISREG keeps only regular files, so links, "." and
        // ".." are skipped.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const auto content = platform::ReadWholeFile(path);
        // A file that cannot be read is skipped.
        if (content && content->find(kScriptMark) != std::string::npos) found.push_back(path);
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::optional<std::string> WithThunarAction(std::string_view uca, const std::string& program,
                                            const IntegrationTexts& texts) {
    std::string out(uca.find_first_not_of(" \t\r\n") == std::string_view::npos ? kEmptyThunarFile : uca);
    if (out.find(kThunarId) != std::string::npos) return out;
    const size_t end = out.rfind("</actions>");
    // The action goes just before the last "</actions>"; without one there is nowhere to put it,
    // and the caller reports EINVAL.
    if (end == std::string::npos) return std::nullopt;
    out.insert(end, ThunarAction(program, texts));
    return out;
}

std::string WithoutThunarAction(std::string_view uca) {
    std::string out(uca);
    const size_t id = out.find(kThunarId);
    if (id == std::string::npos) return out;
    // The enclosing action runs from the last "<action>" before the id through the first
    // "</action>" after it; only this first entry with the id is removed.
    const size_t begin = out.rfind("<action>", id);
    size_t end = out.find("</action>", id);
    if (begin == std::string::npos || end == std::string::npos) return out;
    end += std::string_view("</action>").size();
    // Its line end goes too, so no blank line is left behind.
    if (end < out.size() && out[end] == '\n') ++end;
    out.erase(begin, end - begin);
    return out;
}

IntegrationResult AddFileManagerEntries(const std::string& program, const std::string& dataHome,
                                        const std::string& configHome, const IntegrationTexts& texts) {
    IntegrationResult result;
    const std::string script = "#!/bin/sh\n" + std::string(kScriptMark) +
                               "; \"knrshred --integrate remove\" removes it.\nexec " + ShellQuoted(program) +
                               " /s \"$@\"\n";
    // The script's file name is texts.menuName; if the script cannot be written, the Thunar file
    // is not touched.
    if (!Write(result, ScriptsFolder(dataHome) + "/" + texts.menuName, script, 0755)) return result;
    const std::string thunar = ThunarFile(configHome);
    const auto current = platform::ReadWholeFile(thunar);
    // A missing Thunar file counts as empty; any other read failure stops with its errno.
    if (!current && errno != ENOENT) {
        result.error = errno;
        result.failedPath = thunar;
        return result;
    }
    const auto updated = WithThunarAction(current.value_or(""), program, texts);
    if (!updated) {
        result.error = EINVAL;
        result.failedPath = thunar;
        return result;
    }
    // This is the last step, so Write's own answer is not needed: a failure is already in result.
    Write(result, thunar, *updated, 0644);
    return result;
}

IntegrationResult RemoveFileManagerEntries(const std::string& dataHome, const std::string& configHome) {
    IntegrationResult result;
    for (const std::string& script : OwnScripts(ScriptsFolder(dataHome))) {
        // The first failed unlink stops the removal, leaving the later scripts and the Thunar
        // entry in place.
        if (::unlink(script.c_str()) != 0) {
            result.error = errno;
            result.failedPath = script;
            return result;
        }
        result.changed.push_back(script);
    }
    const std::string thunar = ThunarFile(configHome);
    const auto current = platform::ReadWholeFile(thunar);
    // With no Thunar file to read, there is nothing more to remove.
    if (!current) return result;
    const std::string updated = WithoutThunarAction(*current);
    // Without the entry the text is unchanged, and Write then writes nothing.
    Write(result, thunar, updated, 0644);
    return result;
}

}  // namespace knr
