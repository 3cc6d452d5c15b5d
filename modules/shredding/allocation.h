// What a file occupies on its file system, as the overwrite needs it: the ranges to write
// (the blocks the file has, never its holes, never blocks it shares with another file), and,
// after an overwrite that failed or stopped midway, giving back whatever the attempt made
// the file occupy beyond what it had.
#pragma once

#include <cstdint>
#include <vector>

#include "shredding/file_ops.h"
#include "shredding/pass_runner.h"

namespace knr::shredding {

struct Footprint {
    // The file's blocks before the overwrite, within [0, limit).
    std::vector<Extent> allocation;
    // Its size rounded up to the block: the overwrite never reaches past it.
    uint64_t limit = 0;
    // Whether the file system told the allocation (else the whole of [0, limit) is written).
    bool mapped = false;
    // Whether some blocks are shared with other files and were left out.
    bool shared = false;
};

// Sets item's ranges and length for the file open as fd (size bytes, blocks of blockSize),
// and answers its footprint.
Footprint PlanOverwrite(FileOps& ops, int fd, uint64_t size, uint32_t blockSize, OverwriteItem& item);

// After an overwrite of item that failed or stopped: the file gets its size back, and blocks
// it occupies now but did not before are punched out again. Nothing when nothing was written.
void GiveBack(FileOps& ops, const OverwriteItem& item, uint64_t size, const Footprint& footprint);

}  // namespace knr::shredding
