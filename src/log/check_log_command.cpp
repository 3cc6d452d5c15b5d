// "/checklog" with a file name.
#include "log/check_log_command.h"

#include "foundation/file_error_text.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "log/log_hash.h"
#include "log/log_services.h"
#include "platform/regular_file.h"

namespace knr {

int32_t CheckLogCommand(const std::string& path, LogTexts& texts, int32_t languageIndex, std::FILE* out) {
    // A file that cannot be read is not "changed or damaged": say so, and why.
    const platform::OpenedFile file = platform::OpenRegularFile(path);
    std::string message;
    if (file.fault != platform::FileFault::None) {
        // The lookup reads the given texts in the given language, so the fault's reason is in the
        // same language as the message around it.
        const TextLookup lookup = [&](std::string_view key) { return texts.TextIn(languageIndex, key); };
        message = FormatText(texts.TextIn(languageIndex, "checklog_unreadable"), path,
                             InputFaultText(lookup, file.fault, file.error, 0));
    } else {
        // CheckLogFile opens the path again on its own; the open above only decides between the
        // unreadable message and a verdict.
        const LogCheck check = CheckLogFile(path);
        switch (check.verdict) {
            case LogCheck::Verdict::IntactSigned:
                // The signing key's fingerprint fills the placeholder of the signed text.
                message = FormatText(texts.TextIn(languageIndex, "logfile_checksum_signed"), check.fingerprint);
                break;
            case LogCheck::Verdict::IntactUnsigned:
                message = texts.TextIn(languageIndex, "logfile_checksum_correct");
                break;
            case LogCheck::Verdict::Changed:
                message = texts.TextIn(languageIndex, "logfile_checksum_incorrect");
                break;
        }
    }
    PrintMessageTo(out, message);
    // The code is -1 for every verdict and for an unreadable file, so a script can tell them apart
    // only by the printed message.
    return -1;
}

int32_t CheckLogCommand(const std::string& path) {
    // Uses the shared service texts, the process's current language and standard output.
    return CheckLogCommand(path, ServiceTexts(), TextService::Instance().CurrentLanguage(), stdout);
}

}  // namespace knr
