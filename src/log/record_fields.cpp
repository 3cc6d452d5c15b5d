// Building the named values of a companion record.
#include "log/record_fields.h"

#include <ctime>
#include <filesystem>

#include "foundation/format_text.h"
#include "platform/drive_table.h"

namespace knr {

namespace {

// Replaces the value in place when the name is already present, so the name keeps its first
// position and the later call wins; otherwise appends. The search is linear, which keeps the
// fields in insertion order with each name at most once.
void Set(ReportRecordFields& fields, std::string name, std::string value) {
    for (auto& [key, old] : fields) {
        if (key == name) {
            old = std::move(value);
            return;
        }
    }
    fields.emplace_back(std::move(name), std::move(value));
}

// The drive whose mount point is the longest leading part of path (made absolute).
const platform::Drive* DriveOf(const platform::DriveTable& drives, std::string_view path) {
    // The error_code overload of absolute reports failure here instead of throwing; on failure no
    // drive is named.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    if (error) return nullptr;
    // lexically_normal folds "." and ".." without touching the disk, so "/mnt/data/../x" is
    // compared as "/mnt/x".
    const std::string full = absolute.lexically_normal().string();
    const platform::Drive* best = nullptr;
    for (const platform::Drive& drive : drives.Drives()) {
        const std::string& mount = drive.mountPoint;
        // Requiring mount + "/" stops "/mnt/database" from matching mount "/mnt/data"; "/"
        // contains every absolute path, so it is the fallback when nothing longer matches.
        const bool inside = mount == "/" || full == mount || full.starts_with(mount + "/");
        // Longest mount wins: for "/mnt/data/f" with mounts "/" and "/mnt/data", "/mnt/data" (9
        // characters) replaces "/" (1 character).
        if (inside && (!best || mount.size() > best->mountPoint.size())) best = &drive;
    }
    return best;
}

void AddCounters(ReportRecordFields& fields, const RowInput& in, const LogEntryStats& stats) {
    // Wipe entries carry counters only at the free-space step; every other wipe step adds no
    // counter fields.
    if (in.kind == LogKind::DiskWipe) {
        if (in.detail != kWipeStepFreeSpace) return;
        Set(fields, "free_bytes", std::to_string(stats.byteCount));
        Set(fields, "bytes_per_sector", std::to_string(stats.counterA));
        Set(fields, "free_sectors", std::to_string(stats.counterB));
        Set(fields, "total_sectors", std::to_string(stats.counterC));
        return;
    }
    // For other kinds the same three counters mean passes and entries. AddFacts later sets
    // passes_done and passes_planned again, which overwrites these when facts exist.
    Set(fields, "passes_done", std::to_string(stats.counterA));
    Set(fields, "passes_planned", std::to_string(stats.counterB));
    Set(fields, "entries_done", std::to_string(stats.counterC));
}

void AddFacts(ReportRecordFields& fields, const EntryFacts& facts) {
    Set(fields, "bytes", std::to_string(facts.bytesOverwritten));
    Set(fields, "passes_done", std::to_string(facts.passesDone));
    Set(fields, "passes_planned", std::to_string(facts.passesPlanned));
    Set(fields, "verified", facts.verified ? "yes" : "no");
    Set(fields, "started", IsoUtcMillis(facts.startMs));
    Set(fields, "finished", IsoUtcMillis(facts.endMs));
    // Clamped at zero so an end before its start gives "0", not a negative duration.
    Set(fields, "duration_ms", std::to_string(std::max<int64_t>(0, facts.endMs - facts.startMs)));
}

}  // namespace

std::string IsoUtcMillis(int64_t ms) {
    // ms = 1500 gives seconds 1 and, below, milliseconds 500: "1970-01-01T00:00:01.500Z".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // %03d pads the milliseconds to three digits, so 7 ms is written ".007".
    return FormatText("%s.%03dZ", std::string(text), static_cast<int32_t>(ms % 1000));
}

ReportRecordFields RecordFields(const RowInput& in, const RowOutcome& outcome, const LogEntryStats* stats,
                                const platform::DriveTable* drives) {
    ReportRecordFields fields;
    // The result fields come first; drive, counters and facts follow in that order, and Set lets a
    // later step replace an earlier value of the same name.
    Set(fields, "result", std::to_string(in.result));
    Set(fields, "result_text", outcome.message);
    Set(fields, "outcome", std::string(OutcomeWord(outcome.outcome)));
    // Wipe entries name no drive from their source path; a null drive table skips the lookup for
    // every kind.
    if (in.kind != LogKind::DiskWipe && drives) {
        if (const platform::Drive* drive = DriveOf(*drives, in.sourcePath)) {
            Set(fields, "drive", FormatText("%c:", drive->letter));
            Set(fields, "mount_point", drive->mountPoint);
        }
    }
    if (stats) AddCounters(fields, in, *stats);
    if (in.facts) AddFacts(fields, *in.facts);
    return fields;
}

}  // namespace knr
