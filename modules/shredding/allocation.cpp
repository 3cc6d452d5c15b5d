// The ranges an overwrite covers, and the give-back after one that failed.
#include "shredding/allocation.h"

#include <algorithm>

namespace knr::shredding {
namespace {

// Rounds up to a whole block, e.g. 5000 with a block of 4096 gives 8192; 0 stays 0.
uint64_t RoundUp(uint64_t value, uint64_t block) { return (value + block - 1) / block * block; }

}  // namespace

Footprint PlanOverwrite(FileOps& ops, int fd, uint64_t size, uint32_t blockSize, OverwriteItem& item) {
    // A block size of 0 is taken as 4096.
    const uint64_t block = blockSize == 0 ? 4096 : blockSize;
    Footprint footprint;
    footprint.limit = RoundUp(size, block);
    item.ranges.clear();
    item.diskOffset = 0;
    // Until the map is known, the item is the whole of [0, limit) without ranges, which is what
    // stays when MapExtents fails.
    item.length = footprint.limit;
    if (ops.MapExtents(fd, footprint.limit, footprint.allocation) != 0) return footprint;
    footprint.mapped = true;
    uint64_t total = 0;
    for (const Extent& extent : footprint.allocation) {
        // Each extent is widened to block edges and cut at limit: [100, 5000) with blocks of 4096
        // becomes [0, 8192).
        const uint64_t begin = extent.begin / block * block;
        const uint64_t end = std::min(footprint.limit, RoundUp(extent.end, block));
        if (begin >= end) continue;
        if (extent.shared) {
            // Writing there would only give this file new blocks; the old ones stay with the
            // other file, which still uses them.
            footprint.shared = true;
            continue;
        }
        if (item.ranges.empty()) item.diskOffset = extent.physical;
        // Ranges that overlap or touch are merged, and total counts only the new part: [0, 8192)
        // then [4096, 12288) give one range [0, 12288) and a total of 12288.
        if (!item.ranges.empty() && item.ranges.back().end >= begin) {
            total += end - std::max(begin, item.ranges.back().end);
            item.ranges.back().end = std::max(item.ranges.back().end, end);
        } else {
            item.ranges.push_back({begin, end});
            total += end - begin;
        }
    }
    item.length = total;
    return footprint;
}

void GiveBack(FileOps& ops, const OverwriteItem& item, uint64_t size, const Footprint& footprint) {
    if (item.bytesWritten == 0) return;
    // The size comes back first, which drops blocks written past it.
    ops.Truncate(item.fd, static_cast<off_t>(size));
    std::vector<Extent> now;
    // Without the earlier map nothing tells new blocks from old ones, so only the truncate is
    // done.
    if (!footprint.mapped || ops.MapExtents(item.fd, footprint.limit, now) != 0) return;
    for (const Extent& extent : now) {
        // Punches each part of a current extent that no earlier extent covered: now [0, 12288),
        // before [0, 4096) and [8192, 12288), punches [4096, 8192).
        uint64_t from = extent.begin;
        for (const Extent& had : footprint.allocation) {
            if (had.end <= from) continue;
            if (had.begin >= extent.end) break;
            if (had.begin > from) ops.PunchHole(item.fd, from, had.begin - from);
            from = std::max(from, had.end);
        }
        if (from < extent.end) ops.PunchHole(item.fd, from, extent.end - from);
    }
}

}  // namespace knr::shredding
