// The system's id of the calling thread, as the disk wipe messages carry it.
#pragma once

#include <cstdint>

namespace knr::platform {

uint32_t CurrentThreadId();

}  // namespace knr::platform
