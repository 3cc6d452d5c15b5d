// The languages the suite knows by their three-letter codes, and the user's language taken
// from the locale environment (LC_ALL, LC_MESSAGES, LANG: the first one set wins).
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace knr::lang {

struct LanguageInfo {
    std::string_view code;  // "ENU"
    std::string_view tag;   // ISO 639-1: "en"; empty for the neutral record
    std::string_view name;  // the language's own name: "English"
};

// The language with this code (ignoring case), or null.
const LanguageInfo* FindLanguageByCode(std::string_view code);

// The code for one locale value: "de_DE.UTF-8" and "de" give "DEU", "C" and "POSIX" give
// "ENU"; a language without a known code gives its tag in capitals ("xx_YY" -> "XX"), which
// matches no module and so selects the neutral record. Empty for an empty value.
std::string LanguageCodeFromLocale(std::string_view locale);

// The code of the first set variable among LC_ALL, LC_MESSAGES and LANG; "ENU" when none
// is set. lookup answers a variable's value or null (getenv by default).
std::string LanguageCodeFromEnvironment(const std::function<const char*(const char*)>& lookup = [](const char* name) {
    return std::getenv(name);
});

}  // namespace knr::lang
