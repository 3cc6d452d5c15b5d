// The overwrite methods by number (0..12) and the planning of one run of passes, shared by the
// shredding and the disk engine. Planning is pure: the random choices (single random bytes
// of some methods) come from the caller's source, so a plan can be checked against the
// method table in a test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace knr::overwrite {

// One pass over the file: a keystream of random data, or a pattern of one to three bytes
// that continues across block boundaries as if the file were one stream.
struct Pass {
    bool random = false;
    uint8_t pattern[3] = {0, 0, 0};
    uint8_t patternLength = 0;

    bool operator==(const Pass&) const = default;
};

struct PassPlan {
    std::vector<Pass> passes;
    // Read the last pass back and compare it.
    bool verify = false;
};

constexpr int32_t kMethodCount = 13;

// Random byte source for the planned single random bytes.
using RandomByteSource = std::function<uint8_t()>;

// The passes of method (0..12), or none for an unknown number.
std::optional<PassPlan> PlanPasses(int32_t method, const RandomByteSource& randomByte);

// The number of passes of a method (0 for an unknown one).
int32_t PassCount(int32_t method);

}  // namespace knr::overwrite
