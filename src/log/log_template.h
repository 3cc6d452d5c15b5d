// Loading the log template. The file must be a regular file of bounded size (a FIFO or a
// huge file is refused with a message naming it). A template that would give logs that can
// never be verified (empty, hash line missing, split or doubled, no place for the digest,
// hash line inside the table row) is reported with what is wrong, and the built-in template
// takes its place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace knr {

class LogTexts;

enum class TemplateFault { None, Empty, NoHashLine, SplitHash, DoubleHash, NoDigestPlace, HashInRow };

// What keeps page (the template's text) from giving verifiable logs.
TemplateFault CheckTemplate(std::string_view page);

// The template's lines, each ending in "\n" (line ends "\r\n" and "\n" alike).
std::string TemplatePage(std::string_view content);

// The page of the template at path, or the built-in one when the file's content is damaged;
// none when the file cannot be read. Problems are printed in the language of languageIndex:
// an unreadable file as "Message: <log_no_logfile>" on standard output with the reason on
// standard error, a damaged one on standard error.
std::optional<std::string> LoadTemplatePage(const std::string& path, LogTexts& texts, int32_t languageIndex);

}  // namespace knr
