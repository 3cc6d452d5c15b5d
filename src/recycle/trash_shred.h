// Shredding what a trash folder holds while keeping the folder a valid trash: everything in
// "files" goes through the shredding engine, then the records and size-cache lines of items
// that are gone are shredded too, and "files" and "info" stay (or are made again). A record
// whose item could not be shredded stays with it.
#pragma once

#include <cstdint>

#include "platform/drive_table.h"
#include "recycle/trash_folders.h"
#include "shred/shred_callback_target.h"

namespace knr {

// Whether a trash job is to stop before its next target: the abort flag (may be null) is
// set, or Ctrl-C or SIGTERM reached a console job.
bool TrashJobAborted(volatile uint8_t* abortFlag);

// Shreds the items of one trash folder with the method algorithm, then tidies it. target
// (may be null) receives the engine's reports; abortFlag may be null.
void ShredTrashContents(const TrashFolder& folder, int32_t algorithm, ShredCallbackTarget* target,
                        volatile uint8_t* abortFlag);

// Shreds the records ("info/NAME.trashinfo") whose item is gone and the size-cache lines of
// folders that are gone, and makes "files" and "info" again when they are missing.
void TidyTrashFolder(const TrashFolder& folder, int32_t algorithm, ShredCallbackTarget* target,
                     volatile uint8_t* abortFlag);

// Empties every trash folder of the user after the chosen items were shredded: what is still
// there is shredded as well (never just deleted), and every folder is tidied.
void EmptyRecycleBin(const platform::DriveTable& table, int32_t algorithm, ShredCallbackTarget* target,
                     volatile uint8_t* abortFlag);

}  // namespace knr
