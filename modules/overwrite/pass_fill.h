// The bytes of one overwrite pass, block by block: a pattern of one to three bytes that
// continues across blocks as if the file were one stream, or the pass's keystream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "overwrite/keystream.h"
#include "overwrite/methods.h"

namespace knr::overwrite {

// Pass bytes are made and written in blocks of this size: a multiple of the page size and
// of 3, so three-byte patterns line up across blocks and blocks stay aligned for direct
// writes.
inline constexpr size_t kPassBlockSize = 3u << 20;

// Fills out with pattern bytes as if the stream started phase bytes before out.
void FillWithPattern(const Pass& pass, uint8_t* out, size_t length, size_t phase = 0);

// The bytes of pass at byte offset of its stream: the keystream of key for a random pass,
// the pattern otherwise. False when the keystream failed.
bool FillPassBytes(const Pass& pass, const StreamKey& key, uint64_t offset, uint8_t* out, size_t length);

}  // namespace knr::overwrite
