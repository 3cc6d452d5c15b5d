// The words of the shred commands: options in any letter case, "--" and the literal targets
// after it, targets (absolute paths included), the "/loglevel:" and "/log:" rules, methods by
// number or name, the date of "/ssotd" and the day count and date of "/ssotnd".
// The tables of this file are aligned by hand.
// clang-format off
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ctime>
#include <string>
#include <vector>

#include "app/command_arguments.h"

namespace knr {
namespace {

TEST(CommandArgumentsTest, WordsAreOptionsOnlyInTheirExactForms) {
    const std::pair<const char*, ShredArgumentKind> cases[] = {
        {"/force", ShredArgumentKind::Force},       {"/FORCE", ShredArgumentKind::Force},
        {"/Leave", ShredArgumentKind::Leave},       {"/loglevel:target", ShredArgumentKind::LogLevel},
        {"/LOGLEVEL:", ShredArgumentKind::LogLevel}, {"/log:", ShredArgumentKind::Log},
        {"/Log:/tmp/x.html", ShredArgumentKind::Log}, {"--", ShredArgumentKind::EndOfOptions},
        {"/forced", ShredArgumentKind::Target},     {"/force/x", ShredArgumentKind::Target},
        {"/logs/x", ShredArgumentKind::Target},     {"/home/u/x", ShredArgumentKind::Target},
        {"/ss", ShredArgumentKind::Target},         {"---", ShredArgumentKind::Target},
        {"-", ShredArgumentKind::Target},           {"", ShredArgumentKind::Target},
    };
    for (const auto& [word, kind] : cases) EXPECT_EQ(ClassifyShredArgument(word), kind) << word;
}

TEST(CommandArgumentsTest, ScanReadsFlagsLogModeLogPathAndTargets) {
    struct Case {
        std::vector<std::string> words;
        int32_t flags;
        bool targetOnly;
        std::string logPath;
        std::vector<std::string> targets;
    };
    const Case cases[] = {
        {{"/force"}, 2, false, "", {}},
        {{"/LEAVE", "a", "/Force", "/home/u/b"}, 3, false, "", {"a", "/home/u/b"}},
        {{"/loglevel:TARGET", "x"}, 0, true, "", {"x"}},
        // Another value after "target" does not undo it; a value alone changes nothing.
        {{"/loglevel:target", "/loglevel:all"}, 0, true, "", {}},
        {{"/loglevel:all", "/loglevel:"}, 0, false, "", {}},
        // Of several "/log:" options the last counts, an empty one too.
        {{"/log:/tmp/a.html", "/LOG:/tmp/b.html"}, 0, false, "/tmp/b.html", {}},
        {{"/log:/tmp/a.html", "/log:"}, 0, false, "", {}},
        // After "--" every word is a target, a second "--" included, and a pattern is a name.
        {{"/leave", "--", "/force", "--", "/log:x", "/loglevel:target"}, 1, false, "", {"/force", "--", "/log:x", "/loglevel:target"}},
        {{"d/*.tmp", "--", "d/*.tmp"}, 0, false, "", {"d/*.tmp", "d/\\*.tmp"}},
    };
    for (const Case& c : cases) {
        const ShredArguments scanned = ScanShredArguments(c.words);
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(scanned.flags, c.flags);
        EXPECT_EQ(scanned.targetOnly, c.targetOnly);
        EXPECT_EQ(scanned.logPath, c.logPath);
        EXPECT_EQ(scanned.targets, c.targets);
    }
}

TEST(CommandArgumentsTest, DateCommandsTakeEveryWordButTheFirstEndOfOptions) {
    const std::vector<std::string> words = {"/force", "--", "/home/u/old", "--"};
    EXPECT_EQ(DateCommandTargets(words), (std::vector<std::string>{"/force", "/home/u/old", "--"}));
}

TEST(CommandArgumentsTest, RelativeTargetsGetTheCurrentFolderInFront) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"docs/a.txt", "/home/u", "/home/u/docs/a.txt"},
        {"*.tmp", "/home/u/", "/home/u/*.tmp"},
        {"../x", "/home/u", "/home/u/../x"},  // nothing is resolved: links stay links
        {"/abs/x", "/home/u", "/abs/x"},
        {"x", "", "x"},  // no current folder known: left as given
        {"", "/home/u", ""},
    };
    for (const auto& [target, folder, expected] : cases) EXPECT_EQ(AbsoluteTarget(target, folder), expected) << target;
}

TEST(CommandArgumentsTest, LiteralTargetsEscapeOnlyALastComponentThatWouldBeAPattern) {
    const std::pair<const char*, const char*> cases[] = {
        {"dir/*", "dir/\\*"},
        {"*", "\\*"},
        {"dir/*/", "dir/\\*/"},                  // trailing "/" kept, the component before it escaped
        {"a*b/x[1]?\\y", "a*b/x\\[1]\\?\\\\y"},  // only the last component
        {"dir/x[1]", "dir/x[1]"},                // no "*" or "?": the engine takes it as a name
        {"dir/back\\slash", "dir/back\\slash"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [target, literal] : cases) EXPECT_EQ(LiteralTarget(target), literal) << target;
}

TEST(CommandArgumentsTest, MethodsAreWholeNumbersFromZeroToTwelveOrTheirNames) {
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"0", 0},           {"12", 12},          {"007", 7},       {"gutmann", 8},     {"GUTMANN", 8},
        {"Dod-ECE", 6},     {"recommended", 12}, {"fast", 0},      {"13", std::nullopt}, {"-1", std::nullopt},
        {"+3", std::nullopt}, {" 3", std::nullopt}, {"3x", std::nullopt}, {"3.0", std::nullopt},
        {"gutman", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [word, method] : cases) EXPECT_EQ(ParseMethod(word), method) << word;
    for (int32_t method = 0; method < kMethodCount; ++method) EXPECT_EQ(ParseMethod(MethodName(method)), method);
}

TEST(CommandArgumentsTest, DatesAreRealCalendarDaysAndDayCountsWholeNumbersFromOne) {
    for (const char* good : {"2026-01-31", "2024-02-29", "2000-02-29", "0001-01-01", "2026-12-31"}) {
        EXPECT_TRUE(IsCalendarDate(good)) << good;
    }
    for (const char* bad : {"2026-13-45", "yesterday", "2026-02-29", "1900-02-29", "2026-04-31", "2026-1-5",
                            "2026-01-00", "0000-01-01", "2026-01-31x", "2026/01/31", "", "+026-01-01"}) {
        EXPECT_FALSE(IsCalendarDate(bad)) << bad;
    }
    const std::pair<const char*, std::optional<int32_t>> days[] = {
        {"1", 1}, {"30", 30}, {"100000", 100000}, {"0", std::nullopt}, {"-7", std::nullopt},
        {"100001", std::nullopt}, {"week", std::nullopt}, {"7days", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [word, count] : days) EXPECT_EQ(ParseDayCount(word), count) << word;
}

class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        if (old != nullptr) saved_ = old;
        had_ = old != nullptr;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (had_) {
            ::setenv("TZ", saved_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

TEST(CommandArgumentsTest, DateDaysBeforeIsTheLocalCalendarDate) {
    const int64_t noonUtc = 1710072000;  // 2024-03-10 12:00:00 UTC
    const std::tuple<const char*, int32_t, const char*> cases[] = {
        {"UTC0", 7, "2024-03-03"},
        {"UTC0", 30, "2024-02-09"},
        {"XYZ-14", 7, "2024-03-04"},  // UTC+14: already 2024-03-11 there
        {"XYZ+11", 1, "2024-03-09"},  // UTC-11: still the morning of 2024-03-10
    };
    for (const auto& [zone, days, date] : cases) {
        const TimeZone tz(zone);
        EXPECT_EQ(DateDaysBefore(noonUtc, days), date) << zone << " " << days;
    }
}

}  // namespace
}  // namespace knr
// clang-format on
