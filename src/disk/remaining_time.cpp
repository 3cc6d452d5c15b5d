// Formatting the remaining-time line.
#include "disk/remaining_time.h"

#include "foundation/format_text.h"

namespace knr::disk {

// For 3725 seconds: hours is 1, minutes is 62 - 60 = 2 and rest is 3725 - 3720 = 5, so the hours
// form shows 1, 2 and 5.
std::string RemainingTimeText(int32_t seconds, double speed, const RemainingTimeWords& w) {
    // A negative estimate counts as zero, which leads to the seconds-only form showing 0.
    const int64_t total = seconds < 0 ? 0 : seconds;
    const int64_t hours = total / 3600;
    const int32_t minutes = static_cast<int32_t>(total / 60 - hours * 60);
    const int32_t rest = static_cast<int32_t>(total - (total / 60) * 60);
    // The speed is shown divided by 1024, with two decimals and the fixed unit text.
    const double rate = speed / 1024.0;
    if (hours > 0)
        return FormatText("%s %lld %s %d %s %d %s (%.2f %s)", w.lead, static_cast<long long>(hours), w.hours, minutes,
                          w.minutes, rest, w.seconds, rate, "mb/s");
    if (minutes > 0)
        return FormatText("%s %d %s %d %s (%.2f %s)", w.lead, minutes, w.minutes, rest, w.seconds, rate, "mb/s");
    return FormatText("%s %d %s (%.2f %s)", w.lead, rest, w.seconds, rate, "mb/s");
}

}  // namespace knr::disk
