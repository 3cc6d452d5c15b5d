// The bytes of one overwrite pass: a repeated pattern, or an AES-128-CTR keystream (key from
// getrandom). A keystream is addressed by (key, stream number, offset), so any chunk can be
// made by any writer, and a verify pass can make again what was written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "shredding/shred_methods.h"

namespace knr::diskshred {

using AesKey = std::array<uint8_t, 16>;

// A fresh key from the kernel's random source; false when it cannot be read.
bool NewAesKey(AesKey* key);
// Writes the keystream of (key, stream) from byte offset into out.
bool FillKeystream(const AesKey& key, uint64_t stream, uint64_t offset, std::span<uint8_t> out);
// Writes the pattern of pass into out as if out started at byte offset of one stream.
void FillPattern(const shredding::Pass& pass, uint64_t offset, std::span<uint8_t> out);

// Pass bytes are made in chunks of this size: a multiple of 3 and of 4096, so patterns line
// up across chunks and chunks stay aligned for direct writes.
constexpr size_t kPassChunkSize = 3u << 20;

// Writes the bytes of pass at byte offset of stream into out: the keystream of (key, stream)
// for a random pass, the pattern otherwise. False when the keystream failed.
bool FillPassBytes(const shredding::Pass& pass, const AesKey& key, uint64_t stream, uint64_t offset,
                   std::span<uint8_t> out);

}  // namespace knr::diskshred
