// The table of language codes and the locale rules.
#include "language/language_codes.h"

#include <array>

#include "text/strings.h"

namespace knr::lang {

namespace {

// The neutral record has an empty tag, so a locale never selects it through the table.
constexpr std::array<LanguageInfo, 21> kLanguages{{
    {"NTV", "", "Neutral"},    {"ENU", "en", "English"},  {"DEU", "de", "Deutsch"},    {"FRA", "fr", "Français"},
    {"ESP", "es", "Español"},  {"ITA", "it", "Italiano"}, {"NLD", "nl", "Nederlands"}, {"PTB", "pt", "Português"},
    {"PLK", "pl", "Polski"},   {"CSY", "cs", "Čeština"},  {"HUN", "hu", "Magyar"},     {"RUS", "ru", "Русский"},
    {"SVE", "sv", "Svenska"},  {"DAN", "da", "Dansk"},    {"FIN", "fi", "Suomi"},      {"NOR", "nb", "Norsk"},
    {"TRK", "tr", "Türkçe"},   {"JPN", "ja", "日本語"},   {"CHS", "zh", "中文"},       {"KOR", "ko", "한국어"},
    {"ELL", "el", "Ελληνικά"},
}};

}  // namespace

const LanguageInfo* FindLanguageByCode(std::string_view code) {
    for (const LanguageInfo& info : kLanguages)
        if (IEquals(info.code, code)) return &info;
    return nullptr;
}

std::string LanguageCodeFromLocale(std::string_view locale) {
    if (locale.empty()) return {};
    // language[_territory][.codeset][@modifier]
    const std::string_view tag = locale.substr(0, locale.find_first_of("_.@"));
    if (tag == "C" || tag == "POSIX") return "ENU";
    const std::string lower = ToLowerAscii(tag);
    // "no" and "nn" both map to the table's "nb", giving "NOR".
    const std::string_view wanted = lower == "no" || lower == "nn" ? std::string_view("nb") : std::string_view(lower);
    for (const LanguageInfo& info : kLanguages)
        if (!info.tag.empty() && info.tag == wanted) return std::string(info.code);
    // An unknown tag keeps at most 4 characters, in upper case.
    return ToUpperAscii(tag.substr(0, 4));
}

std::string LanguageCodeFromEnvironment(const std::function<const char*(const char*)>& lookup) {
    // An empty value counts as unset. For example, LC_ALL="" with LANG="fr_FR" gives "FRA".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        if (value && *value) return LanguageCodeFromLocale(value);
    }
    return "ENU";
}

}  // namespace knr::lang
