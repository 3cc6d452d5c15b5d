// Reading and checking the log template.
#include "log/log_template.h"

#include "foundation/engine_module.h"
#include "foundation/file_error_text.h"
#include "foundation/format_text.h"
#include "job/message_line.h"
#include "log/builtin_template.h"
#include "log/log_services.h"
#include "platform/regular_file.h"
#include "platform/trusted_path.h"

namespace knr {

namespace {

constexpr std::string_view kHashOpen = "<!--HASH-->";
constexpr std::string_view kHashClose = "<!--/HASH-->";
constexpr std::string_view kDigest = "<!--VAR_HASH-->";
constexpr std::string_view kRowStart = "<!--TABLE_ROW_START-->";
constexpr std::string_view kRowEnd = "<!--TABLE_ROW_END-->";

size_t CountOf(std::string_view text, std::string_view part) {
    size_t count = 0;
    // The search resumes after each match, so overlapping occurrences count once. "<!--HASH-->" is
    // not found inside "<!--/HASH-->" because of the slash.
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Whether position lies in the row template that the log cuts out of the page.
bool InsideRowTemplate(std::string_view page, size_t position) {
    const size_t end = page.find(kRowEnd);
    if (end == std::string_view::npos) return false;
    // Only a start marker before the first end marker bounds the row. The range covers the start
    // marker up to, but not including, the end marker.
    const size_t start = page.substr(0, end).find(kRowStart);
    return start != std::string_view::npos && position >= start && position < end;
}

std::string FaultText(TemplateFault fault, LogTexts& texts, int32_t language) {
    switch (fault) {
        case TemplateFault::Empty:
            return texts.TextIn(language, "log_template_empty");
        case TemplateFault::NoHashLine:
            return texts.TextIn(language, "log_template_no_hash");
        case TemplateFault::SplitHash:
            return texts.TextIn(language, "log_template_split_hash");
        case TemplateFault::DoubleHash:
            return texts.TextIn(language, "log_template_double_hash");
        case TemplateFault::NoDigestPlace:
            return texts.TextIn(language, "log_template_no_digest");
        case TemplateFault::HashInRow:
            return texts.TextIn(language, "log_template_hash_in_row");
        case TemplateFault::None:
            break;
    }
    // TemplateFault::None has no text and gives an empty string.
    return {};
}

}  // namespace

TemplateFault CheckTemplate(std::string_view page) {
    // A page of only whitespace, or an empty one, is Empty before any marker is counted.
    if (page.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) return TemplateFault::Empty;
    const size_t opens = CountOf(page, kHashOpen);
    const size_t closes = CountOf(page, kHashClose);
    // The counts are checked before positions. A page with one opener and no closer gets past here
    // and the next line. It is then called SplitHash because `close` is npos.
    if (opens == 0 && closes == 0) return TemplateFault::NoHashLine;
    if (opens > 1 || closes > 1) return TemplateFault::DoubleHash;
    const size_t open = page.find(kHashOpen);
    const size_t close = page.find(kHashClose);
    // The whole hash block must sit on one line. For example, an opener on one line with its
    // closer on the next gives SplitHash, as does a closer that comes before the opener.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
        page.substr(open, close - open).find('\n') != std::string_view::npos) {
        return TemplateFault::SplitHash;
    }
    const std::string_view inside = page.substr(open + kHashOpen.size(), close - open - kHashOpen.size());
    // The digest placeholder must be the last thing before the closer.
    // "<!--HASH-->x<!--VAR_HASH--><!--/HASH-->" passes, while
    // "<!--HASH--><!--VAR_HASH-->x<!--/HASH-->" gives NoDigestPlace.
    if (!inside.ends_with(kDigest)) return TemplateFault::NoDigestPlace;
    if (InsideRowTemplate(page, open)) return TemplateFault::HashInRow;
    return TemplateFault::None;
}

std::string TemplatePage(std::string_view content) {
    std::string page;
    // The extra byte is for the "\n" added after a last line that has none.
    page.reserve(content.size() + 1);
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        page += line;
        page += '\n';
        // A last line without "\n" still gets one. When the content ends in "\n" the loop stops on
        // empty content instead, so no blank line is added. For example, "a\r\nb" becomes
        // "a\nb\n".
        if (end == std::string_view::npos) break;
        content.remove_prefix(end + 1);
    }
    return page;
}

std::optional<std::string> LoadTemplatePage(const std::string& path, LogTexts& texts, int32_t languageIndex) {
    const TextLookup lookup = [&](std::string_view key) { return texts.TextIn(languageIndex, key); };
    // A template that another user could change is not read: the built-in page stands in.
    const platform::PathTrust trust = platform::CheckTrustedPath(path);
    if (trust.status == platform::PathTrustStatus::Untrusted) {
        PrintMessage(FormatText(texts.TextIn(languageIndex, RefusedPathKey()), path, trust.offender));
        return TemplatePage(BuiltinTemplate());
    }
    // The resolved path that the trust check approved is read, not the path as given.
    const platform::FileRead read = platform::ReadRegularFile(trust.realPath);
    if (!read.Ok()) {
        PrintMessage(FormatText(texts.TextIn(languageIndex, "log_no_logfile"), path));
        const std::string reason = InputFaultText(lookup, read.fault, read.error, platform::kMaxInputBytes);
        PrintErrorLine(FormatText(texts.TextIn(languageIndex, "input_file_unusable"), path, reason));
        // Without a page the caller makes no report at all. Only a damaged page is replaced by the
        // built-in one.
        return std::nullopt;
    }
    std::string page = TemplatePage(read.content);
    const TemplateFault fault = CheckTemplate(page);
    if (fault == TemplateFault::None) return page;
    PrintErrorLine(
        FormatText(texts.TextIn(languageIndex, "log_template_unusable"), path, FaultText(fault, texts, languageIndex)));
    // The built-in template goes through TemplatePage like a file, so both have the same line
    // ends.
    return TemplatePage(BuiltinTemplate());
}

}  // namespace knr
