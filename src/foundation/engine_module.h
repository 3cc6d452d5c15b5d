// Where the program and its engine modules live, and the load-call-unload sequence that
// every engine call follows: find the module file, load it, look up one export, call it,
// unload it.
#pragma once

#include "platform/dynamic_module.h"

#include <optional>
#include <string>
#include <string_view>

namespace knr {

// The folder registered for a module under "Software\Tolvane\Paths\DLLs" (machine-wide);
// empty when none.
std::string RegisteredModuleFolder(std::string_view moduleName);
// The application folder registered under "SOFTWARE\<company>\Paths\App Paths" for name
// (the product's neutral name when none); the program's folder when not registered.
std::string ApplicationFolder(std::optional<std::string_view> name = std::nullopt);
// The program's own file (true) or its folder with a trailing "/" (false).
std::string ProgramPath(bool fileNotFolder);
// The path up to and including its last "/"; the whole text when it has none.
std::string FolderOfPath(std::string_view path);
// "a.b.c.d" from the file's version note, or "none" (with the matching message printed).
// An empty path means the program's own file.
std::string FileVersionText(std::string_view path);

// Special folders by their shell identifiers, mapped onto the XDG base directories; the
// folder is created when missing. Empty when it cannot be found.
enum SpecialFolderId : int {
    kFolderAppData = 26,        // $XDG_CONFIG_HOME
    kFolderLocalAppData = 28,   // $XDG_DATA_HOME
    kFolderInternetCache = 32,  // $XDG_CACHE_HOME
    kFolderPersonal = 5,        // $HOME
};
std::string SpecialFolder(int folderId);

// Makes every doubled "/" single, except a pair at the very start. (The name is the one the
// module-path rules give it; on this system the separator it collapses is "/".)
std::string CollapseBackslashes(std::string_view path);
// Makes every doubled "/" single, the start included.
std::string CollapseDoubledSlashes(std::string_view path);

// How a module path is cleaned: the shredding engine's wrappers keep a leading pair,
// every other wrapper collapses all pairs.
enum class PathCleaning { KeepLeadingPair, CollapseAll };
// Registered folder + "/" (when registered) + module file name, cleaned. With no
// registered folder the bare name is answered; EngineModule then looks beside the program.
std::string ModulePath(std::string_view moduleName, PathCleaning cleaning);

// The beginning every wrapper's failure message shares: "Could not locate necessary dll
// 'KNRShredding.dll'", and with the export: "... 'KNRShredding.dll' (KNRShredFile)".
std::string MissingModuleText(std::string_view moduleName);
std::string MissingExportText(std::string_view moduleName, std::string_view exportName);

// The message for a file that is not loaded (or read) because offender, the file itself or a
// folder on its way, could be changed by another user. From the catalog when catalogs are
// up (useCatalog), else in English: the language modules themselves may be what is refused.
std::string RefusedPathText(std::string_view path, std::string_view offender, bool useCatalog);
// The catalog key of that message for this process (root or an ordinary user); its text
// takes the path and the offender, in that order.
const char* RefusedPathKey();
// Prints the message as a "Message: ..." line when module was refused; answers whether it was.
bool ReportRefusedModule(const std::string& path, const platform::DynamicModule& module, bool useCatalog);

// One loaded engine module for one call sequence; unloaded when destroyed. A module refused
// because another user could change it is reported (the caller then reports it missing).
class EngineModule {
public:
    EngineModule(std::string_view moduleName, PathCleaning cleaning);
    ~EngineModule();
    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;

    bool Loaded() const { return module_.IsLoaded(); }
    // The file that was loaded (a bare name resolved against the program's folder).
    const std::string& Path() const { return path_; }
    // The loader's error text, and an errno-style number for messages that print one.
    const std::string& LoadError() const { return module_.ErrorText(); }
    int LoadErrorNumber() const { return module_.ErrorNumber(); }

    // The export's address cast to the function type, or null when missing.
    template <typename Fn>
    Fn* Export(const char* name) const {
        return reinterpret_cast<Fn*>(Symbol(name));
    }

private:
    void* Symbol(const char* name) const;

    std::string path_;
    platform::DynamicModule module_;
};

}  // namespace knr
