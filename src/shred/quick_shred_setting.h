// The "HideQuickShred" setting shared by the shred dialog and the trash dialog: a non-zero
// number under the product's "\Settings" key in the machine-wide hive hides their three
// method buttons, so users shred with the method the administrator preset.
#pragma once

namespace knr {

// Whether the method buttons are hidden; a missing value counts as 0.
bool ReadHideQuickShred();

}  // namespace knr
