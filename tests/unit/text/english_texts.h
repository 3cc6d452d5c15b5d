// The texts of the built language module in English, for tests that check what users read:
// a machine hive of the test program's own names this build's modules, and the locale asks
// for English. The including target defines KNR_BIN_DIR (the build's module folder).
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "foundation/text_service.h"
#include "unit/platform/temp_folder.h"

namespace knr::test {

// Points KNR_MACHINE_HIVE at a hive that finds the language module (and moreModules, such as
// "KNRResource.dll") in KNR_BIN_DIR, selects English and starts the text service. The hive
// lives as long as the test program.
inline void UseEnglishTexts(std::initializer_list<const char*> moreModules = {}) {
    static TempFolder hives;
    std::string hive =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
        "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n";
    for (const char* module : moreModules) hive += std::string("\"") + module + "\"=\"" KNR_BIN_DIR "\"\n";
    hives.Write("machine.reg", hive);
    ::setenv("KNR_MACHINE_HIVE", (hives / "machine.reg").c_str(), 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    TextService::Instance();
}

}  // namespace knr::test
