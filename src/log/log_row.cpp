// Filling the row template for one log entry.
#include "log/log_row.h"

#include <algorithm>
#include <cstring>

#include "foundation/format_text.h"
#include "knr/abi/previous_versions.h"
#include "log/html_escape.h"
#include "log/report_page.h"
#include "log/visible_name.h"

namespace knr {

namespace {

// File kinds report -100 for a shredded entry. Disk-wipe steps report 1 for a completed step.
constexpr int32_t kShredded = -100;
constexpr int32_t kDiskStepDone = 1;
// The arrow between a trashed item and its former place, drawn inside the page itself so a
// copy of the report needs no picture files.
constexpr std::string_view kArrowMarkup =
    "<img src=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 13 12'%3E"
    "%3Cpath d='M1 6h9M6.5 2.5L10 6l-3.5 3.5' fill='none' stroke='%23475569' stroke-width='1.6' "
    "stroke-linecap='round' stroke-linejoin='round'/%3E%3C/svg%3E\" width=\"13\" height=\"12\" "
    "align=\"absmiddle\" alt=\"&#8594;\">";
// Em dash shown in figure cells of an entry without facts.
constexpr std::string_view kDash = "\u2014";

// Disk-wipe rows never count as previous-version rows, whatever their detail.
bool IsPreviousVersionRow(const RowInput& in) {
    return in.kind != LogKind::DiskWipe && in.detail == kLogDetailPreviousVersion;
}

struct Verdict {
    std::string messageKey;
    bool success = false;
    const char* itemType = "file";
    const char* operationName = "";
};

// The message key and status of an entry; a file-name-table failure other than 5 moves its
// code into the destination, so the message shows it.
Verdict Decide(const RowInput& in, std::string& destination) {
    // Key "previousversions_row<result>". It succeeds only when the result is KNR_PVG_ROW_REMOVED.
    if (IsPreviousVersionRow(in)) {
        const bool removed = in.result == KNR_PVG_ROW_REMOVED;
        return {FormatText("previousversions_row%d", in.result), removed, "operation", "Previous Versions"};
    }
    if (in.kind != LogKind::DiskWipe) {
        const char* name = in.kind == LogKind::RecycleBin ? "Recycle Bin" : "File Shredding";
        // A shredded entry maps to "error_shred1" rather than to a key built from -100. Any other
        // result fails; for example, result 3 reads "error_shred3".
        if (in.result == kShredded) return {"error_shred1", true, "file", name};
        return {FormatText("error_shred%d", in.result), false, "file", name};
    }
    // Every disk step succeeds only with result 1.
    const bool done = in.result == kDiskStepDone;
    switch (in.detail) {
        case kWipeStepFileSlack:
            return {FormatText("error_shredfreeslack%d", in.result), done, "operation", "Shred File Slack"};
        case kWipeStepFileNames:
            if (done) return {"error_shredfreenames1", true, "operation", "Shred MFT"};
            if (in.result == 5) return {"error_shredfreenames5", false, "operation", "Shred MFT"};
            // Result 7, for example, gives key "error_shredfreenames-1" and destination "7".
            // BuildRow then appends " (7)" to the message.
            destination = FormatText("%d", in.result);
            return {"error_shredfreenames-1", false, "operation", "Shred MFT"};
        case kWipeStepReserveRestored:
            // One key for every result; only the status depends on it.
            return {"error_shredreserve1", done, "operation", "Restore Reserved Blocks"};
        default:
            // Covers every step not named above.
            return {FormatText("error_shredfree%d", in.result), done, "operation", "Free Disk Space"};
    }
}

std::string Trim(std::string_view text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    // For example, "  No such file\n" becomes "No such file". Text made only of white space
    // becomes empty.
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

// The figure cells of a row: what the engine did to the file, or dashes without figures.
void FillFigures(std::string& row, const RowInput& in, const TextLookup& text) {
    const EntryFacts* f = in.facts;
    // Milliseconds clamped to 0 when the end precedes the start.
    const int64_t ms = f ? std::max<int64_t>(0, f->endMs - f->startMs) : 0;
    ReplaceAll(row, "<!--VAR_ROW_BYTES-->", f ? GroupedNumber(f->bytesOverwritten) : std::string(kDash));
    ReplaceAll(row, "<!--VAR_ROW_PASSES-->",
               f ? FormatText(text("log_row_passes"), f->passesDone, f->passesPlanned) : std::string(kDash));
    // Without facts, the method cell is left empty rather than showing a dash.
    ReplaceAll(row, "<!--VAR_ROW_METHOD-->", f ? text(FormatText("shred_algo_short_%d", in.shredAlgorithm)) : "");
    ReplaceAll(row, "<!--VAR_ROW_VERIFIED-->",
               f ? text(f->verified ? "log_row_verified_yes" : "log_row_verified_no") : std::string(kDash));
    ReplaceAll(
        row, "<!--VAR_ROW_DURATION-->",
        f ? FormatText(text("log_row_duration"), static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000))
          : std::string(kDash));
}

}  // namespace

std::string GroupedNumber(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit where the remaining digits form a multiple of three.
        // For example, 1234567 becomes "1 234 567" with U+202F spaces; 0 becomes "0".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202F";
        out += digits[i];
    }
    return out;
}

std::string RowSourcePath(std::string_view sourcePath) {
    std::string path(sourcePath);
    // A network path is left entirely untouched, so "//srv//a" keeps both doubled slashes.
    if (!path.starts_with("//")) ReplaceAll(path, "//", "/");
    return path;
}

std::string SystemErrorText(uint32_t error) { return Trim(std::strerror(static_cast<int>(error))); }

RowOutcome BuildRow(const std::string& rowTemplate, const std::string& imageFolder, const RowInput& in,
                    const TextLookup& text) {
    RowOutcome out;
    out.row = rowTemplate;
    std::string extra;
    // Only Recycle Bin rows get the arrow. Only other kinds append the system error and result,
    // e.g. " (Permission denied) (13)".
    if (in.kind == LogKind::RecycleBin) {
        ReplaceAll(out.row, "<!--IMG_ARROW-->", kArrowMarkup);
    } else {
        ReplaceAll(out.row, "<!--IMG_ARROW-->", "");
        if (in.systemError != 0) extra = FormatText(" (%s) (%d)", SystemErrorText(in.systemError), in.result);
    }
    ReplaceAll(out.row, "<!--DEST_PATH_IMG-->", imageFolder);
    ReplaceAll(out.row, "<!--SRC_FILE_PATH-->", VisibleNameHtml(RowSourcePath(in.sourcePath)));
    std::string destination(in.destination);
    // Fills DEST_FILE from the unmodified copy before Decide may rewrite destination; for a disk
    // wipe, DEST_FILE stays in the row.
    if (in.kind != LogKind::DiskWipe) ReplaceAll(out.row, "<!--DEST_FILE-->", VisibleNameHtml(destination));

    const Verdict verdict = Decide(in, destination);
    out.success = verdict.success;
    out.itemType = verdict.itemType;
    out.operationName = verdict.operationName;
    out.statusWord = verdict.success ? "Successful" : "failed";
    // OutcomeOf is used for every row except previous-version rows, whose outcome follows the
    // verdict's success.
    out.outcome = !IsPreviousVersionRow(in) ? OutcomeOf(in.kind, in.result)
                  : verdict.success         ? EntryOutcome::Shredded
                                            : EntryOutcome::Failed;
    ReplaceAll(out.row, "<!--VAR_ROW_OUTCOME-->", OutcomeWord(out.outcome));
    ReplaceAll(out.row, "<!--IMG_STATUS_SMALL-->",
               verdict.success ? "symb_success_small.gif" : "symb_failed_small.gif");

    // Builds two forms of the message. message goes into the row with only the appended parts
    // HTML-escaped; out.message is the same text fully unescaped for the report component.
    std::string message = text(verdict.messageKey);
    out.message = message;
    if (in.kind == LogKind::DiskWipe && !destination.empty()) {
        message += " (" + HtmlText(destination) + ")";
        out.message += " (" + destination + ")";
    }
    out.message += extra;
    message += HtmlText(extra);
    ReplaceAll(out.row, "<!--VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_1-->", message);
    // Figures are filled last, after the message marker.
    FillFigures(out.row, in, text);
    return out;
}

}  // namespace knr
