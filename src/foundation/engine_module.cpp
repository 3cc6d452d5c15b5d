// Module and program locations, version texts, special folders, and the module loader.
#include "foundation/engine_module.h"

#include "foundation/format_text.h"
#include "foundation/settings_store.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "platform/paths.h"
#include "platform/version_note.h"

#include <cstdio>
#include <unistd.h>

namespace knr {

namespace {

// The machine-wide settings key that RegisteredModuleFolder reads module folders from.
constexpr std::string_view kModuleFoldersKey = "Software\\Tolvane\\Paths\\DLLs";

// Removes one "/" of every doubled pair found from index from on.
std::string CollapseFrom(std::string_view path, size_t from) {
    std::string out(path);
    size_t at = from;
    while ((at = out.find("//", at)) != std::string::npos) out.erase(at, 1);
    return out;
}

}  // namespace

std::string RegisteredModuleFolder(std::string_view moduleName) {
    return SettingsStore::ReadText(kModuleFoldersKey, moduleName, true).text;
}

std::string ProgramPath(bool fileNotFolder) {
    const std::string path = platform::ExecutablePath();
    // The folder keeps its trailing "/", so a file name can be appended directly.
    return fileNotFolder ? path : FolderOfPath(path);
}

std::string FolderOfPath(std::string_view path) {
    const size_t slash = path.rfind('/');
    // "/a/b/prog" gives "/a/b/", with the slash kept.
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash + 1));
}

std::string FileVersionText(std::string_view path) {
    // An empty path means the program's own file.
    const std::string file = path.empty() ? ProgramPath(true) : std::string(path);
    const platform::VersionNote note = platform::ReadVersionNote(file);
    switch (note.status) {
        case platform::VersionNoteStatus::Found: {
            char text[32];
            // The four parts of the note, joined with dots.
            std::snprintf(text, sizeof text, "%d.%d.%d.%d", note.parts[0], note.parts[1], note.parts[2], note.parts[3]);
            return text;
        }
        case platform::VersionNoteStatus::Unreadable:
            PrintMessage("Error retrieving version info.\n(" + file + ")");
            break;
        case platform::VersionNoteStatus::OutOfMemory:
            PrintMessage("Out of Memory trying to get file version.");
            break;
        case platform::VersionNoteStatus::NoNote:
            PrintMessage("Version information not available.");
            break;
        case platform::VersionNoteStatus::EmptyNote:
            PrintMessage("Version information not available");
            break;
    }
    // Every status other than Found prints its message and answers "none".
    return "none";
}

std::string SpecialFolder(int folderId) {
    std::string folder;
    switch (folderId) {
        case kFolderAppData:
            folder = platform::XdgFolderPath(platform::XdgFolder::Config);
            break;
        case kFolderLocalAppData:
            folder = platform::XdgFolderPath(platform::XdgFolder::Data);
            break;
        case kFolderInternetCache:
            folder = platform::XdgFolderPath(platform::XdgFolder::Cache);
            break;
        case kFolderPersonal:
            folder = platform::HomeFolder();
            break;
        default:
            // An unknown id answers empty and creates nothing.
            return {};
    }
    // A folder that cannot be found or created also answers empty.
    if (folder.empty() || platform::CreateFolders(folder) != 0) return {};
    return folder;
}

std::string CollapseBackslashes(std::string_view path) {
    // A pair found at index 0 or 1 stays: the search goes on two characters further.
    size_t from = 0;
    // "//x//y": the pair at 0 moves from to 2, the next pair is at 3 (beyond 1) and stops the
    // loop, so collapsing from 2 gives "//x/y".
    while (from < 2) {
        const size_t at = path.find("//", from);
        if (at == std::string_view::npos || at > 1) break;
        from = at + 2;
    }
    return CollapseFrom(path, from);
}

std::string CollapseDoubledSlashes(std::string_view path) { return CollapseFrom(path, 0); }

std::string ModulePath(std::string_view moduleName, PathCleaning cleaning) {
    std::string path = RegisteredModuleFolder(moduleName);
    // The "/" is added only for a registered folder, so an unregistered module stays a bare name
    // that the EngineModule constructor resolves.
    if (!path.empty()) path += '/';
    path += moduleName;
    return cleaning == PathCleaning::KeepLeadingPair ? CollapseBackslashes(path) : CollapseDoubledSlashes(path);
}

std::string MissingModuleText(std::string_view moduleName) {
    return "Could not locate necessary dll '" + std::string(moduleName) + "'";
}

std::string MissingExportText(std::string_view moduleName, std::string_view exportName) {
    return MissingModuleText(moduleName) + " (" + std::string(exportName) + ")";
}

// An effective user id of 0 picks the root wording.
const char* RefusedPathKey() { return ::geteuid() == 0 ? "error_untrusted_path_root" : "error_untrusted_path_user"; }

std::string RefusedPathText(std::string_view path, std::string_view offender, bool useCatalog) {
    const bool root = ::geteuid() == 0;
    const std::string format =
        useCatalog ? TextService::Instance().Text(RefusedPathKey())
        : root     ? "Not loaded: %s. As root, only files that no one but root can change are loaded, and %s "
                     "belongs to another user or can be written by others."
                   : "Not loaded: %s. Another user can change %s.";
    // The format takes the path first and the offender second, in both the catalog and the English
    // texts.
    return FormatText(format, path, offender);
}

bool ReportRefusedModule(const std::string& path, const platform::DynamicModule& module, bool useCatalog) {
    // An empty refused path means the module was not refused, and nothing is printed.
    if (module.RefusedPath().empty()) return false;
    PrintMessage(RefusedPathText(path, module.RefusedPath(), useCatalog));
    return true;
}

EngineModule::EngineModule(std::string_view moduleName, PathCleaning cleaning)
    : path_(ModulePath(moduleName, cleaning)) {
    // A bare name would make the loader search the library path; the module belongs beside
    // the program.
    if (path_.find('/') == std::string::npos) path_ = ProgramPath(false) + path_;
    // The module is loaded from the resolved path.
    module_ = platform::DynamicModule(path_);
    // The catalog wording is used only when the text service exists.
    ReportRefusedModule(path_, module_, TextService::Exists());
}

EngineModule::~EngineModule() = default;

// Passed straight to the loaded module's symbol lookup; Export casts the result.
void* EngineModule::Symbol(const char* name) const { return module_.Symbol(name); }

}  // namespace knr
