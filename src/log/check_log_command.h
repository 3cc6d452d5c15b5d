// The "/checklog" command with a file: verifies the log's hash block and signature and prints
// the verdict as "Message: <text>" in the current language: "logfile_checksum_signed" with
// the signing key's fingerprint, "logfile_checksum_correct" (intact, not signed) or
// "logfile_checksum_incorrect" (changed); a file that cannot be read (missing, denied, not a
// regular file) gets "checklog_unreadable" with the reason instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace knr {

class LogTexts;

// Prints the verdict for path; answers the command's exit code, -1 whatever the verdict.
int32_t CheckLogCommand(const std::string& path);
// The same with the texts and the output stream given.
int32_t CheckLogCommand(const std::string& path, LogTexts& texts, int32_t languageIndex, std::FILE* out);

}  // namespace knr
