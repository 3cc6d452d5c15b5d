// The shred job of the trash dialog (CKNRShredThread's work) and of "/rs": the marked items
// go through the shredding engine one by one, each item's record after it; then, when every
// row was marked and the job was not stopped, the trash is emptied of what the job shredded:
// the records and size-cache lines of items that are gone. Only files/NAME of a listed item
// is ever handed to the engine (a record's text decides nothing), an item is never deleted
// without being shredded, and an item trashed after the list was read stays as it is.
#pragma once

#include <cstdint>

#include "recycle/recycle_bin_contents.h"
#include "shred/shred_callback_target.h"

namespace knr {

struct RecycleBinJobOutcome {
    int32_t itemsShredded = 0;  // items the engine answered "shredded" for
    int32_t itemsFailed = 0;
    bool aborted = false;
    bool emptied = false;  // the emptying step ran
};

// Runs the job on the calling thread. target (may be null) receives the engine's reports
// and a row for each refused trash folder; abortFlag may be null.
RecycleBinJobOutcome RunRecycleBinJob(const RecycleBinContents& contents, int32_t algorithm,
                                      ShredCallbackTarget* target, volatile uint8_t* abortFlag);

}  // namespace knr
