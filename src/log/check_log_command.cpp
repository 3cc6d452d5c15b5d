// "/checklog" with a file name.
#include "log/check_log_command.h"

#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "log/log_hash.h"
#include "log/log_services.h"

namespace knr {

int32_t CheckLogCommand(const std::string& path, LogTexts& texts, int32_t languageIndex, std::FILE* out) {
    const LogCheck check = CheckLogFile(path);
    std::string text;
    switch (check.verdict) {
        case LogCheck::Verdict::IntactSigned:
            text = FormatText(texts.TextIn(languageIndex, "logfile_checksum_signed"), check.fingerprint);
            break;
        case LogCheck::Verdict::IntactUnsigned:
            text = texts.TextIn(languageIndex, "logfile_checksum_correct");
            break;
        case LogCheck::Verdict::Changed:
            text = texts.TextIn(languageIndex, "logfile_checksum_incorrect");
            break;
    }
    std::fprintf(out, "Message: %s\n", text.c_str());
    std::fflush(out);
    return -1;
}

int32_t CheckLogCommand(const std::string& path) {
    return CheckLogCommand(path, ServiceTexts(), TextService::Instance().CurrentLanguage(), stdout);
}

}  // namespace knr
