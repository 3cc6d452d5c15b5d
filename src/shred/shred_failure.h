// What the user reads when a file or a target was not shredded: the catalog text of the
// result code and the system's own words for the error, as one sentence on standard error.
// Every shredding road (the console jobs, the trash, the temporary files) reports through
// this unit, so the sentence reads the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr {

// The reason of a result other than "shredded": "<catalog text> (<system error text>)", the
// parenthesis only when systemError is not 0. A code without a text is shown by its number.
std::string ShredFailureReason(int32_t result, uint32_t systemError);

// Writes "<path>: <reason>" to standard error.
void ReportShredFailure(std::string_view path, int32_t result, uint32_t systemError);

}  // namespace knr
