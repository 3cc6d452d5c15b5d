// Settings: 32-bit numbers and texts under the product's key, in the machine-wide or the
// per-user hive file (the platform's stand-in for the registry). Reads never fail loudly:
// a missing key, value, or a value of the wrong type answers found = false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr {

struct NumberRead {
    int32_t value = 0;
    bool found = false;
};

struct TextRead {
    std::string text;
    bool found = false;
};

class SettingsStore {
public:
    // "Software\<company>\<product>" + section ("\Settings" or "\Shredding"), the names
    // taken from the language-neutral texts "company_ntv" and "knr_shredding_ntv".
    static std::string ProductKey(std::string_view section);

    static NumberRead ReadNumber(bool machineWide, std::string_view keyPath, std::string_view valueName);
    // Answers 0 on success, else an errno value.
    static int WriteNumber(int32_t value, bool machineWide, std::string_view keyPath, std::string_view valueName);
    // A text longer than 259 characters (520 bytes with its terminator) counts as missing.
    static TextRead ReadText(std::string_view keyPath, std::string_view valueName, bool machineWide);
};

}  // namespace knr
