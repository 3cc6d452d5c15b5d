// Pass bytes made block by block equal the bytes of one stream made at once: for the
// keystream from any offset (also inside a cipher block) and for patterns of one and three
// bytes; numbered streams of one key differ, and the same key gives the same bytes again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "overwrite/keystream.h"
#include "overwrite/pass_fill.h"

namespace knr::overwrite {
namespace {

StreamKey FixedKey() {
    StreamKey key;
    for (size_t i = 0; i < key.bytes.size(); ++i) key.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    // The counter's low bytes near their wrap: blocks must carry into the higher bytes.
    for (size_t i = 24; i < 32; ++i) key.bytes[i] = 0xFF;
    return key;
}

std::vector<uint8_t> Whole(const Pass& pass, const StreamKey& key, size_t length) {
    std::vector<uint8_t> bytes(length);
    EXPECT_TRUE(FillPassBytes(pass, key, 0, bytes.data(), length));
    return bytes;
}

TEST(PassFill, PiecesEqualTheWholeStream) {
    const StreamKey key = FixedKey();
    const Pass passes[] = {Pass{true, {0, 0, 0}, 0}, Pass{false, {0xAA, 0, 0}, 1}, Pass{false, {0x92, 0x49, 0x24}, 3}};
    const size_t length = 3 * 4096 + 77;
    for (const Pass& pass : passes) {
        const std::vector<uint8_t> whole = Whole(pass, key, length);
        for (const size_t offset : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{4097}, length - 5}) {
            std::vector<uint8_t> piece(length - offset);
            ASSERT_TRUE(FillPassBytes(pass, key, offset, piece.data(), piece.size()));
            EXPECT_EQ(0, std::memcmp(piece.data(), whole.data() + offset, piece.size()))
                << "random " << pass.random << " length " << int{pass.patternLength} << " offset " << offset;
        }
    }
}

TEST(PassFill, NumberedStreamsDifferAndRepeat) {
    const StreamKey key = FixedKey();
    const Pass random{true, {0, 0, 0}, 0};
    const std::vector<uint8_t> first = Whole(random, NumberedStream(key, 1), 4096);
    EXPECT_EQ(first, Whole(random, NumberedStream(key, 1), 4096));
    EXPECT_NE(first, Whole(random, NumberedStream(key, 2), 4096));
    EXPECT_NE(first, std::vector<uint8_t>(4096, 0));
    // The block size keeps three-byte patterns in phase from one block to the next.
    EXPECT_EQ(kPassBlockSize % 3, 0u);
    EXPECT_EQ(kPassBlockSize % 4096, 0u);
}

}  // namespace
}  // namespace knr::overwrite
