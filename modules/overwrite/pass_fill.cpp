// Pattern and keystream bytes of the overwrite passes.
#include "overwrite/pass_fill.h"

#include <cstring>

namespace knr::overwrite {

// A pattern length of 0 or 1 is a single repeated byte, so phase does not matter. With length 0
// the byte is pattern[0], which defaults to zero.
void FillWithPattern(const Pass& pass, uint8_t* out, size_t length, size_t phase) {
    if (pass.patternLength <= 1) {
        std::memset(out, pass.pattern[0], length);
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        out[i] = pass.pattern[(i + phase) % pass.patternLength];
    }
}

bool FillPassBytes(const Pass& pass, const StreamKey& key, uint64_t offset, uint8_t* out, size_t length) {
    if (pass.random) return StreamAt(key, offset, out, length);
    // The phase keeps a pattern continuous across blocks. For example, a three-byte pattern at
    // offset 3145729 has phase 1, so the block starts with pattern[1].
    const size_t phase = pass.patternLength <= 1 ? 0 : static_cast<size_t>(offset % pass.patternLength);
    FillWithPattern(pass, out, length, phase);
    return true;
}

}  // namespace knr::overwrite
