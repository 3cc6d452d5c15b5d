// The failure sentence of a shredding result.
#include "shred/shred_failure.h"

#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "job/console_view.h"
#include "log/log_row.h"

namespace knr {

std::string ShredFailureReason(int32_t result, uint32_t systemError) {
    // The catalog key carries the code with its sign, e.g. result -3 looks up "error_shred-3".
    std::string reason = TextService::Instance().Text(FormatText("error_shred%d", result));
    if (reason.empty()) reason = FormatText("%d", result);
    // For example: "<catalog text> (<system text>)". An error of 0 adds no parenthesis.
    if (systemError != 0) reason += " (" + SystemErrorText(systemError) + ")";
    return reason;
}

void ReportShredFailure(std::string_view path, int32_t result, uint32_t systemError) {
    ConsoleView::Instance().PrintFailure(path, ShredFailureReason(result, systemError));
}

}  // namespace knr
