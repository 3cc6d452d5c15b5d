// "/?", "-h", "--help" and "--version".
#include <cstdio>

#include "app/command_rows.h"
#include "app/usage_text.h"
#include "foundation/engine_module.h"
#include "foundation/text_service.h"

namespace knr {

// Prints the help text that UsageText builds from the catalog texts to standard output and flushes
// it before answering 0.
int32_t RunHelp(const CommandCall&) {
    TextService& texts = TextService::Instance();
    const std::string usage = UsageText([&texts](std::string_view key) { return texts.Text(key); });
    std::fputs(usage.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

// Prints one line on standard output, the product name then the version text separated by a blank,
// and answers 0.
int32_t RunVersion(const CommandCall&) {
    const std::string product = TextService::Instance().ProductName(0);
    const std::string version = FileVersionText("");
    std::printf("%s %s\n", product.c_str(), version.c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace knr
