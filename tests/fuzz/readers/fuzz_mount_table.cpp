// The mount table reader: any text gives a table whose letters are unique, sorted and
// resolvable, with or without explicit letters (taken from the input's first line).
#include <map>

#include "fuzz/readers/fuzz_input.h"
#include "platform/drive_table.h"

using knr::platform::DriveTable;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = knr::fuzz::AsText(data, size);
    std::map<char, std::string> explicitLetters;
    const std::string_view first = text.substr(0, text.find('\n'));
    if (first.size() >= 2 && first[0] == '=') explicitLetters[first[1]] = std::string(first.substr(2));
    const DriveTable table = DriveTable::Build(text, explicitLetters);
    char previous = 0;
    for (const auto& drive : table.Drives()) {
        KNR_FUZZ_CHECK(drive.letter > previous);
        previous = drive.letter;
        KNR_FUZZ_CHECK(table.Find(drive.letter) != nullptr);
        const auto root = table.ResolveRoot(std::string(1, drive.letter) + ":\\");
        KNR_FUZZ_CHECK(root && *root == drive.mountPoint);
        (void)DriveTable::DisplayName(drive);
    }
    (void)table.LogicalDrivesMask();
    (void)table.ResolveRoot(text.substr(0, 4));
    return 0;
}
