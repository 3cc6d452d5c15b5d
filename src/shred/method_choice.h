// The quick-shred area of the shred dialogs: three method buttons (method 0, the preset
// method, method 8), which one is selected at the start, what the middle one is called and
// which method a choice shreds with; and the machine-wide setting that hides the area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace knr {

// The three method buttons: method 0, the preset method, method 8.
enum class MethodChoice { Zero, Preset, Eight };

// The buttons' control identifiers, the same in every dialog that has them.
inline constexpr int32_t kMethodZeroButton = 1052;
inline constexpr int32_t kMethodPresetButton = 1053;
inline constexpr int32_t kMethodEightButton = 1054;
// A choice's button, and the choice a button stands for (none for any other control).
int32_t MethodButton(MethodChoice choice);
std::optional<MethodChoice> MethodOfButton(int32_t id);

// The button selected at the start: method 0 and 8 select their own button, any other
// preset the middle one.
MethodChoice DefaultMethodChoice(int32_t preset);
// The middle button's text key: "shred_algo_short_<preset>", or "shred_algo_short_12" when
// the preset has a button of its own (0 or 8).
std::string PresetButtonKey(int32_t preset);
// The method a choice shreds with; the middle button shreds with 12 when the preset is 0 or 8.
int32_t ChosenAlgorithm(MethodChoice choice, int32_t preset);

// "HideQuickShred" (machine-wide, under the product's "\Settings" key) is set and not 0: the
// dialogs hide the three buttons and shred with the preset's middle method.
bool QuickShredHidden();

}  // namespace knr
