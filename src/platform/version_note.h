// The four-part version that every binary of the project carries in its ELF note
// (section ".note.knr.version", owner "KNR", type 1, four 16-bit parts), read from any file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace knr::platform {

enum class VersionNoteStatus {
    Found,
    Unreadable,   // the file cannot be opened or read
    OutOfMemory,  // the note's section could not be held in memory
    NoNote,       // a readable file without the version section (not ELF, or no such section)
    EmptyNote,    // the section exists but holds no complete "KNR" version note
};

struct VersionNote {
    VersionNoteStatus status = VersionNoteStatus::Unreadable;
    std::array<uint16_t, 4> parts{};  // most significant first
    int error = 0;                    // errno when Unreadable
};

VersionNote ReadVersionNote(const std::string& path);

}  // namespace knr::platform
