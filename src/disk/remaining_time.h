// The remaining-time line of the disk wipe progress: hours, minutes and seconds with the
// catalog's words and the speed in MB per second, in the shortest of three forms (hours
// when there are any, else minutes when there are any, else seconds only).
#pragma once

#include <cstdint>
#include <string>

namespace knr::disk {

struct RemainingTimeWords {
    std::string lead;     // "Time left:"
    std::string hours;    // "h"
    std::string minutes;  // "min"
    std::string seconds;  // "s"
};

// seconds: the largest estimate of all threads; speed: amount per second (shown / 1024).
std::string RemainingTimeText(int32_t seconds, double speed, const RemainingTimeWords& words);

}  // namespace knr::disk
