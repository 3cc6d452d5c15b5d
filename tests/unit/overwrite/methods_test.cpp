// The pass plan of every method against the method table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overwrite/methods.h"

namespace knr::overwrite {
namespace {

// One letter per pass: "R" random, a pattern as hex bytes ("00", "924924"); the planned
// single random bytes come from a counter (0x10, 0x11, ...), so "r" passes are 10, 11, ...
std::vector<std::string> Describe(const PassPlan& plan) {
    // A random pass prints as R. A pattern pass prints its first patternLength bytes as two-digit
    // upper-case hex, so a planned byte 0x10 prints as 10.
    std::vector<std::string> text;
    for (const Pass& pass : plan.passes) {
        if (pass.random) {
            text.push_back("R");
            continue;
        }
        std::string hex;
        for (int i = 0; i < pass.patternLength; ++i) {
            char byte[3];
            std::snprintf(byte, sizeof(byte), "%02X", pass.pattern[i]);
            hex += byte;
        }
        text.push_back(hex);
    }
    return text;
}

// One table row: the method number, its passes in the form Describe prints, and whether the plan
// verifies.
struct MethodCase {
    int32_t method;
    std::vector<std::string> passes;
    bool verify;
};

std::vector<std::string> Repeat(const std::string& pass, int times) { return std::vector<std::string>(times, pass); }

// Four random passes, twenty-seven fixed patterns, then four more random passes, 35 in all. The
// table test checks that total at its end.
std::vector<std::string> Gutmann() {
    std::vector<std::string> passes = Repeat("R", 4);
    for (const char* p : {"55", "AA", "924924", "492492", "249249", "00",     "11",     "22",     "33",
                          "44", "55", "66",     "77",     "88",     "99",     "AA",     "BB",     "CC",
                          "DD", "EE", "FF",     "924924", "492492", "249249", "6DB6DB", "B6DB6D", "DB6DB6"}) {
        passes.push_back(p);
    }
    for (int i = 0; i < 4; ++i) passes.push_back("R");
    return passes;
}

TEST(OverwriteMethods, EveryMethodPlansItsPasses) {
    const std::vector<MethodCase> cases = {
        {0, {"00"}, false},
        {1, {"R"}, false},
        {2, {"00", "R"}, false},
        {3, {"00", "FF", "R"}, true},
        {4, {"00", "FF", "R"}, true},
        {5, {"R", "10", "EF"}, false},
        {6, {"10", "EF", "R", "11", "12", "ED", "R"}, false},
        {7, {"00", "FF", "00", "FF", "00", "FF", "R"}, true},
        {8, Gutmann(), false},
        {9, {"00", "FF", "00", "FF", "00", "FF", "AA"}, false},
        {10, {"FF", "00", "R", "R", "R", "R", "R"}, false},
        {11, Repeat("R", 33), false},
        {12, {"R", "R", "00"}, true},
    };
    for (const MethodCase& c : cases) {
        // The counter restarts at 0x10 for every method. The first planned byte is therefore 10,
        // the next 11, and so on. In method 6 the EF and ED that follow 10 and 12 are their
        // bitwise complements.
        uint8_t next = 0x10;
        const auto plan = PlanPasses(c.method, [&] { return next++; });
        ASSERT_TRUE(plan.has_value()) << c.method;
        EXPECT_EQ(Describe(*plan), c.passes) << "method " << c.method;
        EXPECT_EQ(plan->verify, c.verify) << "method " << c.method;
        // PassCount must equal the length of the plan for every method in the table.
        EXPECT_EQ(PassCount(c.method), static_cast<int32_t>(c.passes.size())) << "method " << c.method;
    }
    EXPECT_EQ(Gutmann().size(), 35u);
}

TEST(OverwriteMethods, UnknownNumbersHaveNoPlan) {
    // Numbers just below the table, just above it and far above it give no plan and a pass count
    // of zero.
    for (int32_t method : {-1, 13, 100}) {
        EXPECT_FALSE(PlanPasses(method, [] { return uint8_t{0}; }).has_value()) << method;
        EXPECT_EQ(PassCount(method), 0);
    }
}

}  // namespace
}  // namespace knr::overwrite
