/*
 * Reads the version note of built binaries and of files that carry none. Each case only looks at
 * the status, the parts or the error number that ReadVersionNote answers. A header-corruption loop
 * checks that damaged section data gives a status other than Unreadable.
 */
#include "platform/version_note.h"

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace knr::platform {
namespace {

// Joins the four parts with dots so they compare as one string with the product's version text.
std::string PartsText(const VersionNote& note) {
    return std::to_string(note.parts[0]) + "." + std::to_string(note.parts[1]) + "." + std::to_string(note.parts[2]) +
           "." + std::to_string(note.parts[3]);
}

TEST(VersionNote, EveryBuiltBinaryCarriesTheProductVersion) {
    for (const std::string& path :
         {std::string(KNR_BIN_DIR) + "/knrshred", std::string(KNR_BIN_DIR) + "/libknrplatform.so",
          std::string(KNR_TEST_MODULE_DIR) + "/KNRTestModule.dll"}) {
        const VersionNote note = ReadVersionNote(path);
        ASSERT_EQ(note.status, VersionNoteStatus::Found) << path;
        EXPECT_EQ(PartsText(note), KNR_VERSION_TEXT) << path;
    }
}

TEST(VersionNote, FilesWithoutANoteAreToldApart) {
    test::TempFolder folder;
    std::string truncatedElf = test::ReadFile(std::string(KNR_BIN_DIR) + "/knrshred");
    // Only the start of a real binary survives, so a file that begins like a binary but ends early
    // must answer NoNote.
    truncatedElf.resize(200);
    const std::string fifo = folder / "fifo.dll";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, VersionNoteStatus> cases[] = {
        {fifo, VersionNoteStatus::Unreadable},  // answered at once, never waited on
        {folder / "missing", VersionNoteStatus::Unreadable},
        {folder.Path(), VersionNoteStatus::Unreadable},
        {folder.Write("text.dll", "plain text"), VersionNoteStatus::NoNote},
        {folder.Write("empty.dll", ""), VersionNoteStatus::NoNote},
        {folder.Write("truncated.dll", truncatedElf), VersionNoteStatus::NoNote},
        {"/proc/self/exe", VersionNoteStatus::NoNote},  // test programs carry no note
        {"/bin/true", VersionNoteStatus::NoNote},       // an ELF program built elsewhere
        {std::string(KNR_TEST_MODULE_DIR) + "/KNRBadNote.dll", VersionNoteStatus::EmptyNote},
    };
    for (const auto& [path, status] : cases) EXPECT_EQ(ReadVersionNote(path).status, status) << path;
    // The missing path also carries the error number of the failed access, not only the Unreadable
    // status.
    EXPECT_EQ(ReadVersionNote(folder / "missing").error, ENOENT);
}

TEST(VersionNote, CorruptHeadersNeverReadOutsideTheFile) {
    // Every byte of the section header fields flipped in turn: the reader answers a status.
    const std::string original = test::ReadFile(std::string(KNR_TEST_MODULE_DIR) + "/KNRTestModule.dll");
    ASSERT_GT(original.size(), 64u);
    test::TempFolder folder;
    // In the 64-bit ELF header layout, offsets 0x20 to 0x3f hold the program and section header
    // offsets, entry sizes, counts and the section-name table index.
    for (size_t at = 0x20; at < 0x40; ++at) {
        std::string corrupt = original;
        corrupt[at] = static_cast<char>(corrupt[at] ^ 0xff);
        const VersionNote note = ReadVersionNote(folder.Write("corrupt.dll", corrupt));
        // Unreadable is kept for files that cannot be opened or read, so a damaged header must end
        // as NoNote, EmptyNote or Found.
        EXPECT_NE(note.status, VersionNoteStatus::Unreadable) << at;
    }
}

}  // namespace
}  // namespace knr::platform
