// Report identifier, zoned times and durations of the report page.
#include "log/report_facts.h"

#include <openssl/rand.h>

#include <cstdio>
#include <ctime>

#include "foundation/format_text.h"
#include "log/log_paths.h"

namespace knr {

std::string NewReportId() {
    unsigned char bytes[16];
    // RAND_bytes answers 1 on success; any other answer gives the empty identifier.
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string();
    // Sets the version nibble to 4 (high four bits of byte 6) and the variant bits to binary 10
    // (top two bits of byte 8), as a random UUID requires.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of 32 hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

std::string LocalTimeWithZone(int64_t time, std::string_view dateFormat) {
    const std::string clock = FormatLocalTime(time, std::string(dateFormat) + " %H:%M:%S");
    const std::string name = FormatLocalTime(time, "%Z");
    const std::string offset = FormatLocalTime(time, "%z");  // "+0100"
    // Any offset not in the five-character "+hhmm" form leaves the time without a zone.
    if (offset.size() != 5) return clock;
    // "+0100" becomes "UTC+01:00": the sign and hours, a colon, then the minutes.
    const std::string utcOffset = "UTC" + offset.substr(0, 3) + ":" + offset.substr(3);
    // At offset zero with no zone name or the name UTC or GMT, only "UTC" is added; a named zone
    // at offset zero such as a summer-time name still gets the offset.
    if (offset == "+0000" && (name == "UTC" || name == "GMT" || name.empty())) return clock + " UTC";
    if (name.empty()) return clock + " " + utcOffset;
    return clock + " " + name + " (" + utcOffset + ")";
}

std::string FullDuration(int64_t seconds, std::string_view daysFormat) {
    // Negative durations are written as zero.
    if (seconds < 0) seconds = 0;
    const long long days = seconds / 86400;
    const std::string clock = FormatDuration(seconds % 86400);
    // 90061 seconds gives days 1 and 3661 seconds for the clock part; with no whole day only the
    // clock is answered.
    return days == 0 ? clock : FormatText(daysFormat, days, clock);
}

}  // namespace knr
