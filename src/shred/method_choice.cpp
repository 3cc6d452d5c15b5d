// The method buttons' start, texts and methods, and the setting that hides them.
#include "shred/method_choice.h"

#include "foundation/settings_store.h"

namespace knr {

// Example: preset 0 gives Zero, preset 8 gives Eight, and preset 3 gives Preset, so the middle
// button starts checked.
MethodChoice DefaultMethodChoice(int32_t preset) {
    if (preset == 0) return MethodChoice::Zero;
    if (preset == 8) return MethodChoice::Eight;
    return MethodChoice::Preset;
}

int32_t MethodButton(MethodChoice choice) {
    switch (choice) {
        case MethodChoice::Zero:
            return kMethodZeroButton;
        case MethodChoice::Eight:
            return kMethodEightButton;
        case MethodChoice::Preset:
            break;
    }
    return kMethodPresetButton;
}

// This is the inverse of MethodButton; the empty answer lets a click handler ignore the ids of
// other controls.
std::optional<MethodChoice> MethodOfButton(int32_t id) {
    switch (id) {
        case kMethodZeroButton:
            return MethodChoice::Zero;
        case kMethodPresetButton:
            return MethodChoice::Preset;
        case kMethodEightButton:
            return MethodChoice::Eight;
        default:
            return std::nullopt;
    }
}

std::string PresetButtonKey(int32_t preset) {
    // Example: preset 3 gives "shred_algo_short_3", and preset 8 gives "shred_algo_short_12", the
    // same 12 that ChosenAlgorithm shreds with, so the middle label matches its method.
    const bool ownButton = preset == 0 || preset == 8;
    return "shred_algo_short_" + std::to_string(ownButton ? 12 : preset);
}

int32_t ChosenAlgorithm(MethodChoice choice, int32_t preset) {
    switch (choice) {
        case MethodChoice::Zero:
            return 0;
        case MethodChoice::Eight:
            return 8;
        case MethodChoice::Preset:
            break;
    }
    return preset == 0 || preset == 8 ? 12 : preset;
}

bool QuickShredHidden() {
    const NumberRead hidden =
        SettingsStore::ReadNumber(true, SettingsStore::ProductKey("\\Settings"), "HideQuickShred");
    // A missing value and a stored 0 both leave the buttons shown.
    return hidden.found && hidden.value != 0;
}

}  // namespace knr
