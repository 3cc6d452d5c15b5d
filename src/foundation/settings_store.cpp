// Settings reads and writes through the hive files.
#include "foundation/settings_store.h"

#include "text/strings.h"
#include "platform/hive_file.h"

namespace knr {

namespace {

// A text of at most 259 UTF-16 units fits the 520-byte buffer with its terminator.
constexpr size_t kMaxTextUnits = 259;

platform::HiveRoot RootOf(bool machineWide) {
    return machineWide ? platform::HiveRoot::Machine : platform::HiveRoot::User;
}

std::optional<platform::HiveValue> Lookup(bool machineWide, std::string_view keyPath, std::string_view valueName) {
    if (platform::NormalizeKeyPath(keyPath).empty()) return std::nullopt;
    return platform::Hive::Load(platform::HivePath(RootOf(machineWide))).Find(keyPath, valueName);
}

}  // namespace

NumberRead SettingsStore::ReadNumber(bool machineWide, std::string_view keyPath, std::string_view valueName) {
    const auto value = Lookup(machineWide, keyPath, valueName);
    if (!value || value->type != platform::HiveValueType::Number) return {};
    return {static_cast<int32_t>(value->number), true};
}

int SettingsStore::WriteNumber(int32_t value, bool machineWide, std::string_view keyPath, std::string_view valueName) {
    const platform::HiveRoot root = RootOf(machineWide);
    return platform::WriteHiveNumber(platform::HivePath(root), root, keyPath, valueName, static_cast<uint32_t>(value));
}

TextRead SettingsStore::ReadText(std::string_view keyPath, std::string_view valueName, bool machineWide) {
    const auto value = Lookup(machineWide, keyPath, valueName);
    if (!value || value->type != platform::HiveValueType::Text) return {};
    // The text ends at its first zero character, as a zero-filled buffer would have it.
    const std::string text = value->text.substr(0, value->text.find('\0'));
    if (Utf8ToUtf16(text).size() > kMaxTextUnits) return {};
    return {text, true};
}

}  // namespace knr
