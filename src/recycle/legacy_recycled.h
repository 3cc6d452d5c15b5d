// The trash of old systems: a folder "Recycled" in the root of every fixed drive, holding the
// trashed files and their index file "INFO2". The platform never chooses this walk (its
// systems keep the trash in the Trash folders); it stays for drives carried over from them.
#pragma once

#include <cstdint>

#include "platform/drive_table.h"
#include "shred/shred_callback_target.h"

namespace knr {

// Shreds the entries of "<root>/Recycled" on the fixed drives in letter order; names that
// begin with "." or "desktop.ini" are passed over, and the index file (a name beginning with
// "INFO2") is shredded without reporting to target. The walk ends at the first fixed drive
// without a readable "Recycled" folder.
void ShredLegacyRecycled(const platform::DriveTable& table, int32_t algorithm, ShredCallbackTarget* target,
                         volatile uint8_t* abortFlag);

}  // namespace knr
