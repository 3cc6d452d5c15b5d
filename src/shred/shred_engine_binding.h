// The program's binding to the shredding engine "KNRShredding.dll": the two wrappers that
// load the module for one call, hand it a target and the two callbacks, and unload it; the
// callbacks that feed the callback target, its log and the terminal; and the default
// shredding method from the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "shred/shred_callback_target.h"

namespace knr::platform {
class Event;
}

namespace knr {

// Shreds path (file, folder, "folder/*" or pattern) with the method algorithm. abortFlag
// may be null (a flag of the wrapper's own, which stays 0, is passed then). Answers the
// engine's result (-100 shredded), or 0 when the module or its export cannot be used.
int32_t KNRShredFile(int32_t algorithm, ShredCallbackTarget* target, std::string_view path, volatile uint8_t* abortFlag,
                     int32_t flags);
// Shreds the files under path modified before date ("YYYY-MM-DD", local).
int32_t KNRShredFileByDate(int32_t algorithm, ShredCallbackTarget* target, std::string_view path, std::string_view date,
                           volatile uint8_t* abortFlag, int32_t flags);

// The engine's progress callback (15 arguments); target is a ShredCallbackTarget or null.
void ShredProgressCallback(void* target, int32_t percent, int32_t unused3, int32_t total, int32_t unused5,
                           int32_t unused6, int32_t unused7, platform::Event** pauseEvent, int32_t unused9,
                           uint32_t bytesLow, uint32_t bytesHigh, int32_t counterA, int32_t counterB, int32_t counterC,
                           int32_t verified);
// The engine's per-entry result callback (5 arguments).
void ShredResultCallback(void* target, const char* path, int32_t unused3, int32_t result, int32_t systemError);

struct ShredAlgorithmSetting {
    int32_t algorithm = 0;
    bool fromMachine = false;
};

// "ShredAlgo" under "Software\<company>\<product>\Shredding": machine-wide first, else the
// user's value (0 when missing). productName none: the product's neutral name.
ShredAlgorithmSetting ReadShredAlgorithm(std::optional<std::string_view> productName = std::nullopt);

}  // namespace knr
