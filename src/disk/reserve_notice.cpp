// The notice of a reserve given back.
#include "disk/reserve_notice.h"

#include <cstdio>

#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "log/operation_log.h"

namespace knr::disk {

void ReportRestoredReserve(const DiskMessage& message, OperationLog& log) {
    TextService& texts = TextService::Instance();
    // The catalog text takes the drive letter and then the message's value; stdout is flushed so
    // the line shows at once.
    std::printf("%s\n", FormatText(texts.Text("disk_reserve_restored"), message.letter, message.value).c_str());
    std::fflush(stdout);
    // The log entry names only the drive letter.
    log.AddEntry(1, FormatText(texts.Text("shredreserve_operation"), message.letter), "", kWipeStepReserveRestored,
                 nullptr, 0);
}

}  // namespace knr::disk
