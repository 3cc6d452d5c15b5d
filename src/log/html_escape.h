// Escaping for the HTML report: EscapeForHtml keeps markup, entities, script and style
// blocks as they are and turns every character above 128 into a numeric entity, so the
// report files hold only characters up to 128. HtmlText and ImagePathForHtml make outside
// values (paths, names) safe to place inside the markup before the page is escaped.
#pragma once

#include <string>
#include <string_view>

namespace knr {

// Walks the UTF-8 text by code points: "<script" and "<style" blocks and tags are copied
// through their end, "&" starting an entity (";" at most seven characters on) is kept,
// a lone "&" becomes "&amp;", code points above 128 become "&#N;".
std::string EscapeForHtml(std::string_view text);

// A value shown as text: "&", "<", ">" and '"' become entities, so a file name can never
// add markup to the report.
std::string HtmlText(std::string_view value);

// A folder path used inside src="...": bytes that would end the attribute or change the
// meaning of the URL ('"', "#", "?", "%", white space, control and non-ASCII bytes) are
// percent-encoded.
std::string ImagePathForHtml(std::string_view folder);

}  // namespace knr
