// Reading the "HideQuickShred" setting.
#include "shred/quick_shred_setting.h"

#include "foundation/settings_store.h"

namespace knr {

bool ReadHideQuickShred() {
    // Same key and value name as QuickShredHidden, so both readers agree on whether the method
    // buttons show.
    const NumberRead read =
        SettingsStore::ReadNumber(true, SettingsStore::ProductKey("\\Settings"), "HideQuickShred");
    return read.found && read.value != 0;
}

}  // namespace knr
