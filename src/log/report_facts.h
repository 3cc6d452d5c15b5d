// Facts the report's header and summary add to the page so it can stand on its own: a
// random report identifier, times to the second with their time zone, and durations that
// keep whole days.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr {

// A random (version 4) UUID in its usual lower-case text form; empty when the system's
// random source fails.
std::string NewReportId();

// time (seconds since 1970-01-01 UTC) as local time: dateFormat, " %H:%M:%S", then the zone,
// as in "2026-12-15 22:14:05 CET (UTC+01:00)"; a zone named "UTC" or "GMT" at offset 0 is
// written "UTC" alone.
std::string LocalTimeWithZone(int64_t time, std::string_view dateFormat);

// "%H:%M:%S", preceded by the days through the format daysFormat ("%lld days, %s") when
// there are any.
std::string FullDuration(int64_t seconds, std::string_view daysFormat);

}  // namespace knr
