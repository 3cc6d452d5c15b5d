// Placeholder handling of the report page.
#include "log/report_page.h"

namespace knr {

namespace {
constexpr std::string_view kRowStart = "<!--TABLE_ROW_START-->";
constexpr std::string_view kRowEnd = "<!--TABLE_ROW_END-->";
}  // namespace

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern would match everywhere, so it leaves the text unchanged.
    if (from.empty()) return;
    std::string out;
    size_t last = 0;
    // Each search starts after the previous match, so text inserted by to is never scanned: "a-b"
    // with "-" to "--" gives "a--b".
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, last)) {
        if (out.empty()) out.reserve(text.size() + to.size());
        out.append(text, last, pos - last);
        out.append(to);
        last = pos + from.size();
    }
    // last stays 0 only when nothing matched, which leaves text as it was without a copy.
    if (last == 0) return;
    out.append(text, last, std::string::npos);
    text.swap(out);
}

std::string CutRowTemplate(std::string& page) {
    const size_t end = page.find(kRowEnd);
    if (end == std::string::npos) return {};
    // Only the text before the first end marker is searched, so the start marker must precede it.
    const size_t start = page.substr(0, end).find(kRowStart);
    if (start == std::string::npos) return {};
    // The row runs from the start marker up to, but not including, the end marker.
    std::string row = page.substr(start, end - start);
    // Every copy of the row is removed from the page, while the end marker stays as the place
    // where rows go.
    ReplaceAll(page, row, "");
    ReplaceAll(row, kRowStart, "");
    const size_t last = row.find_last_not_of(" \t\r\n\v\f");
    // Erases trailing white space; a row that is all white space becomes empty.
    row.erase(last == std::string::npos ? 0 : last + 1);
    return row;
}

// Splits the name after its second character so the rest is set in the smaller font; the leading
// closing tags end fonts opened by the surrounding page.
std::string MakerFragment() {
    const std::string_view brand = "Kelnor";
    return std::string(brand.substr(0, 2)) +
           "</font></font><font color=\"#333333\" size=\"2\" face=\"Arial, Helvetica, sans-serif\">"
           "<font size=\"1\">" +
           std::string(brand.substr(2)) + " Security</font>";
}

// Neither flag set, nothing reported, counts as failure.
OverallStatus StatusOf(bool anySuccess, bool anyFailure) {
    if (anySuccess && !anyFailure) return OverallStatus::Success;
    if (anySuccess && anyFailure) return OverallStatus::CompletedWithErrors;
    return OverallStatus::Failure;
}

void ApplyKoreanFont(std::string& page) {
    // "<font" is replaced first; the inserted text contains no "<p", so the second replacement
    // does not touch it.
    ReplaceAll(page, "<font", "<font style='font-family:Batang'");
    ReplaceAll(page, "<p", "<p style='font-family:Batang'");
}

}  // namespace knr
