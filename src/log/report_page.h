// Text operations on the report page: placeholder replacement, cutting out the row template,
// the maker fragment, the overall status and the Korean font rule.
#pragma once

#include <string>
#include <string_view>

namespace knr {

// Replaces every occurrence of from, left to right, without rescanning inserted text.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Cuts the row template out of the page: the text from the first "<!--TABLE_ROW_START-->"
// to the first "<!--TABLE_ROW_END-->" after it. Every copy of it is removed from the page,
// which keeps the end marker where the rows go; the answer has no start marker and no
// trailing white space. A page without both markers in that order keeps its text and
// answers the empty row template (the report then has no rows).
std::string CutRowTemplate(std::string& page);

// The maker's name as the report's footer shows it, split over two font sizes.
std::string MakerFragment();

enum class OverallStatus { Success, CompletedWithErrors, Failure };
OverallStatus StatusOf(bool anySuccess, bool anyFailure);

// With the language code "KOR": every "<font" and every "<p" gets the Batang font family.
void ApplyKoreanFont(std::string& page);

}  // namespace knr
