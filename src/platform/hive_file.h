// Hive files: the registry of the program kept as text files in the ".reg" format
// ("Windows Registry Editor Version 5.00", "[HKEY_...\key]" sections, "name"="text",
// "name"=dword:0000000a). Keys and value names match ignoring ASCII letter case; a key may
// appear in several sections, which merge, the later value winning. Malformed lines are
// skipped; a file that is missing or cannot be read is an empty hive. Writes edit the file's
// text in place (comments and unknown lines stay) under a lock, through a temporary file
// that is synced and renamed over the hive, so a crash never leaves a half-written hive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace knr::platform {

enum class HiveRoot { Machine, User };

// A hive file larger than this is not read (nor edited): settings are a few kilobytes.
constexpr size_t kMaxHiveBytes = size_t{1} << 20;

// The root as section headers carry it: "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
std::string_view HiveRootName(HiveRoot root);
// $KNR_MACHINE_HIVE, else /etc/knrshred/machine.reg.
std::string MachineHivePath();
// $KNR_USER_HIVE, else ${XDG_CONFIG_HOME:-~/.config}/knrshred/user.reg.
std::string UserHivePath();
std::string HivePath(HiveRoot root);

enum class HiveValueType {
    Text,    // "name"="text"
    Number,  // "name"=dword:XXXXXXXX, or hex(4): with four bytes
    Other,   // any other hex form: the bytes are kept, the value is neither text nor number
};

struct HiveValue {
    HiveValueType type = HiveValueType::Other;
    std::string text;
    uint32_t number = 0;
    std::vector<uint8_t> bytes;
};

// One parsed hive: its sections in file order. Key paths are kept without their root.
class Hive {
public:
    static Hive Parse(std::string_view content);
    // The hive file at path; empty when missing or unreadable. A hive that exists but cannot
    // be read (not a regular file, too large, denied) is noted as an input problem.
    static Hive Load(const std::string& path);

    // The value in effect: the last one for the key and name in file order; none when
    // missing or deleted ("name"=- or a "[-key]" section after it).
    std::optional<HiveValue> Find(std::string_view keyPath, std::string_view valueName) const;
    // Every value in effect under the key, by name (first spelling kept), in first-seen order.
    std::vector<std::pair<std::string, HiveValue>> Values(std::string_view keyPath) const;

    struct Entry {
        std::string name;                // empty for the default value "@"
        std::optional<HiveValue> value;  // none: a deletion ("name"=-)
        size_t firstLine = 0;
        size_t lineCount = 1;
    };
    struct Section {
        std::string key;       // without root, no leading or trailing "\"
        bool deleted = false;  // "[-key]"
        size_t headerLine = 0;
        std::vector<Entry> entries;
    };
    const std::vector<Section>& Sections() const { return sections_; }

private:
    std::vector<Section> sections_;
};

// The key path as stored: root prefix and outer "\" removed.
std::string NormalizeKeyPath(std::string_view keyPath);

// The hive text with the number set: the value in effect is replaced where it stands,
// else added to the last section of the key, else in a new section at the end.
std::string SetNumberInHiveText(std::string_view content, HiveRoot root, std::string_view keyPath,
                                std::string_view valueName, uint32_t value);

// Sets a number in the hive file at path (created with its folder when missing). Answers 0
// or an errno value.
int WriteHiveNumber(const std::string& path, HiveRoot root, std::string_view keyPath, std::string_view valueName,
                    uint32_t value);

}  // namespace knr::platform
