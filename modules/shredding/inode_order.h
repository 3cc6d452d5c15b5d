// A folder's entries a large chunk at a time, each chunk in the order of the entries' inode
// numbers. Files created one after another get neighbouring inodes and, mostly, neighbouring
// blocks; overwritten in this order, a batch's blocks reach the device in few large requests,
// where a folder's own order (a hash of the names on many file systems) scatters them over
// the disk and every file becomes a request of its own. The same order also keeps the walk
// from jumping between the blocks of the inode table.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shredding/unique_fd.h"

namespace knr::shredding {

class InodeOrder {
public:
    // Entries read ahead and sorted at most, and the bytes of their names: a folder of more
    // is taken in several chunks, so memory stays bounded however large the folder is.
    static constexpr size_t kChunkEntries = 65536;
    static constexpr size_t kChunkNameBytes = 4u << 20;

    struct Entry {
        const char* name = nullptr;
        unsigned char type = DT_UNKNOWN;
    };

    // ordered false passes the folder's own order through (a count needs no order).
    InodeOrder(DirStream& dir, bool ordered, size_t chunkEntries = kChunkEntries)
        : dir_(dir), ordered_(ordered), chunkEntries_(chunkEntries) {}

    // The next entry other than "." and ".."; false at the end. The name stays valid until
    // the next call.
    bool Next(Entry& entry);

private:
    // Reads the next chunk and sorts it; false when the folder has no more entries.
    bool Fill();

    struct Slot {
        ino_t inode;
        uint32_t nameAt;
        unsigned char type;
    };
    DirStream& dir_;
    bool ordered_;
    size_t chunkEntries_;
    std::vector<Slot> slots_;
    // The chunk's names, each ended by a NUL.
    std::string names_;
    size_t next_ = 0;
};

}  // namespace knr::shredding
