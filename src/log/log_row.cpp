// Filling the row template for one log entry.
#include "log/log_row.h"

#include <cstring>

#include "foundation/format_text.h"
#include "log/html_escape.h"
#include "log/report_page.h"

namespace knr {

namespace {

constexpr int32_t kShredded = -100;
constexpr int32_t kDiskStepDone = 1;
constexpr std::string_view kArrowMarkup =
    "<img src=\"<!--DEST_PATH_IMG-->img/arrow.gif\" width=\"13\" height=\"12\" align=\"absmiddle\">";

struct Verdict {
    std::string messageKey;
    bool success = false;
    const char* itemType = "file";
    const char* operationName = "";
};

// The message key and status of an entry; a file-name-table failure other than 5 moves its
// code into the destination, so the message shows it.
Verdict Decide(const RowInput& in, std::string& destination) {
    if (in.kind != LogKind::DiskWipe) {
        const char* name = in.kind == LogKind::RecycleBin ? "Recycle Bin" : "File Shredding";
        if (in.result == kShredded) return {"error_shred1", true, "file", name};
        return {FormatText("error_shred%d", in.result), false, "file", name};
    }
    const bool done = in.result == kDiskStepDone;
    switch (in.detail) {
        case 2:
            return {FormatText("error_shredfreeslack%d", in.result), done, "operation", "Shred File Slack"};
        case 3:
            if (done) return {"error_shredfreenames1", true, "operation", "Shred MFT"};
            if (in.result == 5) return {"error_shredfreenames5", false, "operation", "Shred MFT"};
            destination = FormatText("%d", in.result);
            return {"error_shredfreenames-1", false, "operation", "Shred MFT"};
        case 4:  // blocks kept back by the file system, found lent by a killed wipe and given back
            return {"error_shredreserve1", done, "operation", "Restore Reserved Blocks"};
        default:
            return {FormatText("error_shredfree%d", in.result), done, "operation", "Free Disk Space"};
    }
}

std::string Trim(std::string_view text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

}  // namespace

std::string RowSourcePath(std::string_view sourcePath) {
    std::string path(sourcePath);
    if (!path.starts_with("//")) ReplaceAll(path, "//", "/");
    return path;
}

std::string SystemErrorText(uint32_t error) { return Trim(std::strerror(static_cast<int>(error))); }

RowOutcome BuildRow(const std::string& rowTemplate, const std::string& imageFolder, const RowInput& in,
                    const TextLookup& text) {
    RowOutcome out;
    out.row = rowTemplate;
    std::string extra;
    if (in.kind == LogKind::RecycleBin) {
        ReplaceAll(out.row, "<!--IMG_ARROW-->", kArrowMarkup);
    } else {
        ReplaceAll(out.row, "<!--IMG_ARROW-->", "");
        if (in.systemError != 0) extra = FormatText(" (%s) (%d)", SystemErrorText(in.systemError), in.result);
    }
    ReplaceAll(out.row, "<!--DEST_PATH_IMG-->", imageFolder);
    ReplaceAll(out.row, "<!--SRC_FILE_PATH-->", HtmlText(RowSourcePath(in.sourcePath)));
    std::string destination(in.destination);
    if (in.kind != LogKind::DiskWipe) ReplaceAll(out.row, "<!--DEST_FILE-->", HtmlText(destination));

    const Verdict verdict = Decide(in, destination);
    out.success = verdict.success;
    out.itemType = verdict.itemType;
    out.operationName = verdict.operationName;
    out.statusWord = verdict.success ? "Successful" : "failed";
    ReplaceAll(out.row, "<!--IMG_STATUS_SMALL-->", verdict.success ? "symb_success_small.gif" : "symb_failed_small.gif");

    std::string message = text(verdict.messageKey);
    if (in.kind == LogKind::DiskWipe && !destination.empty()) message += " (" + HtmlText(destination) + ")";
    message += HtmlText(extra);
    ReplaceAll(out.row, "<!--VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_1-->", message);
    return out;
}

}  // namespace knr
