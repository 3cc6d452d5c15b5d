// The hive file reader: any text parses (malformed lines are skipped), and a number set into
// any hive text is the value in effect when the result is read again.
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
    const auto found = Hive::Parse(written).Find(kKey, "ShredLog");
    KNR_FUZZ_CHECK(found && found->type == knr::platform::HiveValueType::Number && found->number == value);
    return 0;
}
