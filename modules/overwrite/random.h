// Random bytes from the kernel's random source for keys, the random bytes of a plan, and
// random file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace knr::overwrite {

// Fills buffer with bytes from the kernel's random source; false when it fails.
bool KernelRandom(void* buffer, size_t length);
// The same bytes, handed out from a small per-thread pool that is refilled from the kernel
// 4 KiB at a time (keys and names for many small files cost no system call each). Bytes
// handed out are wiped from the pool.
bool PooledRandom(void* buffer, size_t length);
// One random byte (the single random bytes some methods plan).
uint8_t RandomByte();
// A name of length lower-case letters and digits.
std::string RandomName(size_t length);

}  // namespace knr::overwrite
