// The method table as data, and the pure planning of its passes.
// The tables of this file are aligned by hand.
// clang-format off
#include "overwrite/methods.h"

#include <array>
#include <span>

namespace knr::overwrite {
namespace {

// How a pass of the table gets its bytes.
enum class Fill : uint8_t {
    Pattern,          // the fixed bytes of the row
    Random,           // the keystream
    RandomByte,       // one random byte repeated; slot 0..2 names which one
    RandomByteNot,    // the complement of the random byte of its slot
};

struct PassRecipe {
    Fill fill;
    uint8_t length;
    uint8_t bytes[3];
    uint8_t slot;
};

constexpr PassRecipe P1(uint8_t b) { return {Fill::Pattern, 1, {b, 0, 0}, 0}; }
constexpr PassRecipe P3(uint8_t a, uint8_t b, uint8_t c) { return {Fill::Pattern, 3, {a, b, c}, 0}; }
constexpr PassRecipe R{Fill::Random, 0, {0, 0, 0}, 0};
constexpr PassRecipe r(uint8_t slot) { return {Fill::RandomByte, 1, {0, 0, 0}, slot}; }
constexpr PassRecipe notr(uint8_t slot) { return {Fill::RandomByteNot, 1, {0, 0, 0}, slot}; }

// Zero fill, the "clear" of media sanitisation guides.
constexpr PassRecipe kFast[] = {P1(0x00)};
constexpr PassRecipe kRandom[] = {R};
// GOST R 50739-95: zeros, then random.
constexpr PassRecipe kGost[] = {P1(0x00), R};
// DoD 5220.22-M (E) and HMG IS5 Enhanced: zeros, ones, random, verified.
constexpr PassRecipe kDodE[] = {P1(0x00), P1(0xFF), R};
// AR 380-19: random, a random byte, its complement.
constexpr PassRecipe kArmy[] = {R, r(0), notr(0)};
// DoD 5220.22-M (ECE): the (E) sequence framed by byte/complement passes.
constexpr PassRecipe kDodEce[] = {r(0), notr(0), R, r(1), r(2), notr(2), R};
// RCMP TSSIT OPS-II: three zero/one pairs, random, verified.
constexpr PassRecipe kRcmp[] = {P1(0x00), P1(0xFF), P1(0x00), P1(0xFF), P1(0x00), P1(0xFF), R};
// Gutmann's 35 passes: 4 random, 27 patterns for MFM/RLL encodings, 4 random.
constexpr PassRecipe kGutmann[] = {
    R, R, R, R,
    P1(0x55), P1(0xAA), P3(0x92, 0x49, 0x24), P3(0x49, 0x24, 0x92), P3(0x24, 0x92, 0x49),
    P1(0x00), P1(0x11), P1(0x22), P1(0x33), P1(0x44), P1(0x55), P1(0x66), P1(0x77),
    P1(0x88), P1(0x99), P1(0xAA), P1(0xBB), P1(0xCC), P1(0xDD), P1(0xEE), P1(0xFF),
    P3(0x92, 0x49, 0x24), P3(0x49, 0x24, 0x92), P3(0x24, 0x92, 0x49),
    P3(0x6D, 0xB6, 0xDB), P3(0xB6, 0xDB, 0x6D), P3(0xDB, 0x6D, 0xB6),
    R, R, R, R};
// German VSITR: three zero/one pairs, then 0xAA.
constexpr PassRecipe kVsitr[] = {P1(0x00), P1(0xFF), P1(0x00), P1(0xFF), P1(0x00), P1(0xFF), P1(0xAA)};
// Schneier: ones, zeros, five random passes.
constexpr PassRecipe kSchneier[] = {P1(0xFF), P1(0x00), R, R, R, R, R};
// Pfitzner: 33 random passes.
constexpr PassRecipe kPfitzner[] = {R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R,
                                  R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R};
// NNSA NAP-14.1-C: two random passes, zeros, verified.
constexpr PassRecipe kNnsa[] = {R, R, P1(0x00)};

struct MethodRecipe {
    std::span<const PassRecipe> passes;
    bool verify;
};

constexpr std::array<MethodRecipe, kMethodCount> kMethods = {{
    {kFast, false},      // 0
    {kRandom, false},    // 1
    {kGost, false},      // 2
    {kDodE, true},       // 3
    {kDodE, true},       // 4
    {kArmy, false},      // 5
    {kDodEce, false},    // 6
    {kRcmp, true},       // 7
    {kGutmann, false},   // 8
    {kVsitr, false},     // 9
    {kSchneier, false},  // 10
    {kPfitzner, false},  // 11
    {kNnsa, true},       // 12
}};

static_assert(std::size(kGutmann) == 35);
static_assert(std::size(kPfitzner) == 33);

}  // namespace

std::optional<PassPlan> PlanPasses(int32_t method, const RandomByteSource& randomByte) {
    if (method < 0 || method >= kMethodCount) {
        return std::nullopt;
    }
    const MethodRecipe& entry = kMethods[static_cast<size_t>(method)];
    uint8_t slots[3] = {0, 0, 0};
    bool drawn[3] = {false, false, false};
    PassPlan plan;
    plan.verify = entry.verify;
    for (const PassRecipe& row : entry.passes) {
        Pass pass;
        switch (row.fill) {
            case Fill::Random:
                pass.random = true;
                break;
            case Fill::Pattern:
                pass.patternLength = row.length;
                for (int i = 0; i < 3; ++i) pass.pattern[i] = row.bytes[i];
                break;
            case Fill::RandomByte:
            case Fill::RandomByteNot:
                if (!drawn[row.slot]) {
                    slots[row.slot] = randomByte();
                    drawn[row.slot] = true;
                }
                pass.patternLength = 1;
                pass.pattern[0] = row.fill == Fill::RandomByte ? slots[row.slot]
                                                               : static_cast<uint8_t>(~slots[row.slot]);
                break;
        }
        plan.passes.push_back(pass);
    }
    return plan;
}

int32_t PassCount(int32_t method) {
    if (method < 0 || method >= kMethodCount) {
        return 0;
    }
    return static_cast<int32_t>(kMethods[static_cast<size_t>(method)].passes.size());
}

}  // namespace knr::overwrite
// clang-format on
