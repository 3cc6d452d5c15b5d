// The hive file reader: any text parses (malformed lines are skipped), and a number set into
// any hive text is the value in effect when the result is read again, while every other
// value in effect stays as it was.
#include <strings.h>

#include "fuzz/readers/fuzz_input.h"
#include "platform/hive_file.h"

using knr::platform::Hive;
using knr::platform::HiveRoot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = knr::fuzz::AsText(data, size);
    const Hive hive = Hive::Parse(text);
    constexpr std::string_view kKey = "Software\\Tolvane\\Kelnor Shredder\\Settings";
    for (const auto& section : hive.Sections()) {
        for (const auto& entry : section.entries) (void)hive.Find(section.key, entry.name);
        (void)hive.Values(section.key);
    }
    const uint32_t value = size >= 4 ? static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16) : 7u;
    const std::string written = knr::platform::SetNumberInHiveText(text, HiveRoot::User, kKey, "ShredLog", value);
    const Hive after = Hive::Parse(written);
    const auto found = after.Find(kKey, "ShredLog");
    KNR_FUZZ_CHECK(found && found->type == knr::platform::HiveValueType::Number && found->number == value);
    for (const auto& section : hive.Sections()) {
        for (const auto& entry : section.entries) {
            const std::string key = knr::platform::NormalizeKeyPath(section.key);
            const bool target = strcasecmp(key.c_str(), std::string(kKey).c_str()) == 0 &&
                                strcasecmp(entry.name.c_str(), "ShredLog") == 0;
            if (target) continue;
            const auto before = hive.Find(section.key, entry.name);
            const auto now = after.Find(section.key, entry.name);
            KNR_FUZZ_CHECK(before.has_value() == now.has_value());
            if (before && now) {
                KNR_FUZZ_CHECK(before->type == now->type && before->text == now->text &&
                               before->number == now->number && before->bytes == now->bytes);
            }
        }
    }
    return 0;
}
