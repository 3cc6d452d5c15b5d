// Printing the platform's input problems through the text service.
#include "foundation/input_notices.h"

#include "foundation/file_error_text.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "platform/input_notice.h"

namespace knr {

namespace {

// Runs on each notice the platform passes to the sink installed below; the header says notices met
// before installation are printed at once.
void PrintNotice(const platform::InputNotice& notice) {
    TextService& texts = TextService::Instance();
    const TextLookup lookup = [&texts](std::string_view key) { return texts.Text(key); };
    const std::string reason = InputFaultText(lookup, notice.fault, notice.error, notice.bound);
    // If the catalog text's conversions do not fit one path and one reason, FormatText prints the
    // catalog text unchanged.
    PrintErrorLine(FormatText(texts.Text("input_file_unusable"), notice.path, reason));
}

}  // namespace

// PrintNotice calls TextService::Instance, so an early notice would create the service here if it
// were not ready.
void InstallInputNoticePrinter() { platform::SetInputNoticeSink(PrintNotice); }

}  // namespace knr
