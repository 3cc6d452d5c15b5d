// The "Shred" entry of the file managers that have no system-wide place for one: a script
// in Nautilus's Scripts menu and a custom action of Thunar, both for the current user and
// both starting the program's shred window ("/s") with the selected files. Adding twice
// changes nothing; removing takes away only what adding made (a Thunar file keeps the
// user's other actions).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knr {

struct IntegrationTexts {
    std::string menuName;     // the entry's label ("Shred")
    std::string description;  // its tool tip
};

struct IntegrationResult {
    int error = 0;                     // 0, or the errno of the file that failed
    std::string failedPath;            // the file that could not be changed
    std::vector<std::string> changed;  // the files written or removed
};

// program is the program's real file; dataHome and configHome the user's XDG folders.
IntegrationResult AddFileManagerEntries(const std::string& program, const std::string& dataHome,
                                        const std::string& configHome, const IntegrationTexts& texts);
IntegrationResult RemoveFileManagerEntries(const std::string& dataHome, const std::string& configHome);

// The Thunar action file with the entry added (unchanged when it is there); none when the
// text holds no list of actions to add it to.
std::optional<std::string> WithThunarAction(std::string_view uca, const std::string& program,
                                            const IntegrationTexts& texts);
// The Thunar action file without the entry.
std::string WithoutThunarAction(std::string_view uca);

}  // namespace knr
