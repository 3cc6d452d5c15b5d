// Printing the platform's input problems through the text service.
#include "foundation/input_notices.h"

#include <cstdio>

#include "foundation/file_error_text.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "platform/input_notice.h"

namespace knr {

namespace {

void PrintNotice(const platform::InputNotice& notice) {
    TextService& texts = TextService::Instance();
    const TextLookup lookup = [&texts](std::string_view key) { return texts.Text(key); };
    const std::string reason = InputFaultText(lookup, notice.fault, notice.error, notice.bound);
    std::fprintf(stderr, "%s\n", FormatText(texts.Text("input_file_unusable"), notice.path, reason).c_str());
    std::fflush(stderr);
}

}  // namespace

void InstallInputNoticePrinter() { platform::SetInputNoticeSink(PrintNotice); }

}  // namespace knr
