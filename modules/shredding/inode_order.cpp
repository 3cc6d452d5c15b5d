// Reading a folder a chunk at a time and handing out each chunk's entries by inode number.
#include "shredding/inode_order.h"

#include <algorithm>
#include <cstring>

namespace knr::shredding {

// Hands out a folder's entries either as read or, when ordered, in chunks of at most chunkEntries_
// entries sorted by inode; Fill refills once a chunk is used up, and each name points into the
// chunk's buffer until the next refill.
bool InodeOrder::Next(Entry& entry) {
    if (!ordered_) {
        const dirent* read = dir_.Next();
        if (read == nullptr) return false;
        entry = {read->d_name, read->d_type};
        return true;
    }
    if (next_ == slots_.size() && !Fill()) return false;
    const Slot& slot = slots_[next_++];
    entry = {names_.data() + slot.nameAt, slot.type};
    return true;
}

bool InodeOrder::Fill() {
    slots_.clear();
    names_.clear();
    next_ = 0;
    while (slots_.size() < chunkEntries_ && names_.size() < kChunkNameBytes) {
        const dirent* read = dir_.Next();
        if (read == nullptr) break;
        // Names are stored by offset, not pointer, because appending may move the string's buffer.
        slots_.push_back({read->d_ino, static_cast<uint32_t>(names_.size()), read->d_type});
        names_.append(read->d_name, std::strlen(read->d_name) + 1);
    }
    std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.inode < b.inode; });
    return !slots_.empty();
}

}  // namespace knr::shredding
