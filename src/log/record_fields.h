// The named values a log entry adds to its record in the XML companion, beside the record's
// fixed attributes: the result code with its text and outcome, the drive, what the engine
// did (bytes, passes, verification, start, end, duration) and the figures of the entry's
// statistics under the names of what they count.
#pragma once

#include <string>

#include "knr/abi/report.h"
#include "log/log_row.h"

namespace knr {

namespace platform {
class DriveTable;
}

// drives may be null (no drive is named then).
ReportRecordFields RecordFields(const RowInput& input, const RowOutcome& outcome, const LogEntryStats* stats,
                                const platform::DriveTable* drives);

// A time in milliseconds since 1970-01-01 as UTC ISO 8601: "2026-12-15T21:05:03.250Z".
std::string IsoUtcMillis(int64_t ms);

}  // namespace knr
