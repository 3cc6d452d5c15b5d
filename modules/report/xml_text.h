// Outside text in XML: file names on this platform are bytes and may hold malformed UTF-8 or
// control characters that XML cannot carry.
#pragma once

#include <string>
#include <string_view>

namespace knr::report {

// Text as XML can hold it: malformed UTF-8 and control characters other than tab, line
// feed and carriage return become U+FFFD.
std::string XmlText(std::string_view text);
// Whether the text is valid UTF-8 without such control characters.
bool IsXmlText(std::string_view text);

}  // namespace knr::report
