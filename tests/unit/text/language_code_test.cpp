// The user's language code from the locale environment.
#include <gtest/gtest.h>

#include <map>

#include "language/language_codes.h"

namespace knr::lang {
namespace {

TEST(LanguageCodeTest, LocaleValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "DEU"}, {"de_AT", "DEU"}, {"de", "DEU"},    {"en_US", "ENU"},
        {"en_GB.UTF-8", "ENU"}, {"C", "ENU"},     {"POSIX", "ENU"}, {"C.UTF-8", "ENU"},
        {"fr_FR@euro", "FRA"},  {"nn_NO", "NOR"}, {"xx_YY", "XX"},  {"", ""},
    };
    // Known languages map to their three letter code, C and POSIX count as English, an unknown
    // "xx" becomes "XX", and an empty locale gives an empty code.
    for (const auto& [locale, code] : cases) EXPECT_EQ(LanguageCodeFromLocale(locale), code) << locale;
}

TEST(LanguageCodeTest, FirstSetVariableWinsInPosixOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // LC_ALL, then LC_MESSAGES, then LANG; a variable set to an empty string is passed over, and
    // with none set the code is ENU.
    const Case cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_US"}}, "DEU"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "FRA"},
        {{{"LANG", "de_DE.UTF-8"}}, "DEU"},
        {{}, "ENU"},
    };
    for (const Case& c : cases) {
        const std::string code = LanguageCodeFromEnvironment([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(code, c.expected);
    }
}

TEST(LanguageCodeTest, KnownCodesIgnoreCase) {
    ASSERT_NE(FindLanguageByCode("deu"), nullptr);
    EXPECT_EQ(FindLanguageByCode("deu")->tag, "de");
    // Lookup ignores case, NTV is known with an empty tag, and an unknown code answers null.
    EXPECT_EQ(FindLanguageByCode("NTV")->tag, "");
    EXPECT_EQ(FindLanguageByCode("QQQ"), nullptr);
}

}  // namespace
}  // namespace knr::lang
