// "/checklog" with a file name.
#include "log/check_log_command.h"

#include "foundation/text_service.h"
#include "log/log_hash.h"
#include "log/log_services.h"

namespace knr {

int32_t CheckLogCommand(const std::string& path, LogTexts& texts, int32_t languageIndex, std::FILE* out) {
    const char* key = VerifyLogFile(path) ? "logfile_checksum_correct" : "logfile_checksum_incorrect";
    std::fprintf(out, "Message: %s\n", texts.TextIn(languageIndex, key).c_str());
    std::fflush(out);
    return -1;
}

int32_t CheckLogCommand(const std::string& path) {
    return CheckLogCommand(path, ServiceTexts(), TextService::Instance().CurrentLanguage(), stdout);
}

}  // namespace knr
