// A file name as the report shows it, exactly: every byte of the name can be read back from
// the page. Printable characters are HTML text (runs of spaces kept; the page shows them
// with pre-wrap). Control characters and bytes that are not UTF-8 are written as visible
// escapes in a marked span: <span class="esc">\t</span>, \n, \r, \xHH for other control
// bytes and for each byte that is not part of a UTF-8 character, \u0085 for the C1 controls.
#pragma once

#include <string>
#include <string_view>

namespace knr {

std::string VisibleNameHtml(std::string_view name);

}  // namespace knr
