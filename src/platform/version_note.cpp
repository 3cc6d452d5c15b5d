// Reads the version note of an ELF file of either class in the machine's byte order. Every
// offset and size read from the file is checked against the file's size first.
#include "platform/version_note.h"

#include "platform/unique_fd.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace knr::platform {

namespace {

constexpr char kSectionName[] = ".note.knr.version";
constexpr uint32_t kNoteType = 1;

// Short reads continue and EINTR is retried. End of file (0) or an error answers false before the
// buffer is full. pread leaves the file offset untouched.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t size) {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// offset is checked first, so fileSize - offset cannot wrap and offset + size is never computed.
bool Fits(uint64_t offset, uint64_t size, uint64_t fileSize) { return offset <= fileSize && size <= fileSize - offset; }

// Rounds up to a multiple of 4: 5 becomes 8, and 4 stays 4.
constexpr uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

// Walks the notes of one section; fills parts from the first "KNR" note of type 1.
bool FindVersionInNotes(const std::vector<char>& notes, std::array<uint16_t, 4>& parts) {
    uint64_t at = 0;
    // Each note is a 12-byte header (name size, description size, type), then the name and the
    // description, each padded to 4 bytes. Example: a name of 4 bytes and a description of 8 bytes
    // give next = at + 24.
    while (at + 12 <= notes.size()) {
        uint32_t header[3];
        std::memcpy(header, notes.data() + at, sizeof header);
        const uint64_t nameAt = at + 12;
        const uint64_t descAt = nameAt + Align4(header[0]);
        const uint64_t next = descAt + Align4(header[1]);
        // A note that runs past the section ends the walk without a result.
        if (next > notes.size()) return false;
        // A name size of 4 includes the terminating NUL, so the memcmp compares "KNR\0". A
        // description longer than the 8 bytes of parts is accepted, and its extra bytes are
        // ignored; the parts keep the machine's byte order.
        if (header[0] == 4 && std::memcmp(notes.data() + nameAt, "KNR", 4) == 0 && header[2] == kNoteType &&
            header[1] >= sizeof parts) {
            std::memcpy(parts.data(), notes.data() + descAt, sizeof parts);
            return true;
        }
        at = next;
    }
    return false;
}

template <typename Ehdr, typename Shdr>
VersionNote ReadFromElf(int fd, uint64_t fileSize) {
    VersionNote note;
    note.status = VersionNoteStatus::NoNote;
    Ehdr header{};
    // e_shentsize must equal the struct's size for the array read below to match the file's
    // layout; e_shoff 0 means the file has no section table.
    if (!ReadAt(fd, 0, &header, sizeof header) || header.e_shoff == 0 || header.e_shentsize != sizeof(Shdr)) {
        return note;
    }
    Shdr first{};
    if (!Fits(header.e_shoff, sizeof first, fileSize) || !ReadAt(fd, header.e_shoff, &first, sizeof first)) {
        return note;
    }
    // When e_shnum is 0, the real count is in sh_size of section 0; when e_shstrndx is SHN_XINDEX,
    // the name table's index is in sh_link of section 0.
    const uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
    const uint64_t namesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
    // Limiting count to fileSize / sizeof(Shdr) keeps count * sizeof(Shdr) from overflowing and
    // limits the vector to the file's size.
    if (count == 0 || count > fileSize / sizeof(Shdr) || namesIndex >= count ||
        !Fits(header.e_shoff, count * sizeof(Shdr), fileSize)) {
        return note;
    }
    std::vector<Shdr> sections(count);
    if (!ReadAt(fd, header.e_shoff, sections.data(), count * sizeof(Shdr))) return note;
    const Shdr& names = sections[namesIndex];
    if (!Fits(names.sh_offset, names.sh_size, fileSize)) return note;
    // The extra zero byte lets strcmp stop inside the buffer even when the table's last name has
    // no NUL.
    std::vector<char> nameTable(names.sh_size + 1, '\0');
    if (!ReadAt(fd, names.sh_offset, nameTable.data(), names.sh_size)) return note;

    for (const Shdr& section : sections) {
        if (section.sh_name >= names.sh_size || std::strcmp(nameTable.data() + section.sh_name, kSectionName) != 0) {
            continue;
        }
        // From here on the answer is EmptyNote unless a note is found. An SHT_NOBITS section
        // occupies no bytes in the file.
        note.status = VersionNoteStatus::EmptyNote;
        if (section.sh_type == SHT_NOBITS || !Fits(section.sh_offset, section.sh_size, fileSize)) return note;
        std::vector<char> notes;
        // sh_size fits the file but can still be too large to allocate; bad_alloc becomes
        // OutOfMemory instead of escaping.
        try {
            notes.resize(section.sh_size);
        } catch (const std::bad_alloc&) {
            note.status = VersionNoteStatus::OutOfMemory;
            return note;
        }
        if (ReadAt(fd, section.sh_offset, notes.data(), notes.size()) && FindVersionInNotes(notes, note.parts)) {
            note.status = VersionNoteStatus::Found;
        }
        // Only the first section with this name is examined.
        return note;
    }
    return note;
}

}  // namespace

VersionNote ReadVersionNote(const std::string& path) {
    VersionNote note;
    // Non-blocking: a FIFO in a module's place is answered at once (pread refuses it).
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    // The errno from open or fstat is kept, and the status stays Unreadable.
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0) {
        note.error = errno;
        return note;
    }
    if (S_ISDIR(info.st_mode)) {
        note.error = EISDIR;
        return note;
    }
    unsigned char ident[EI_NIDENT] = {};
    const ssize_t n = ::pread(fd.Get(), ident, sizeof ident, 0);
    if (n < 0) {
        note.error = errno;
        return note;
    }
    note.status = VersionNoteStatus::NoNote;
    const uint64_t fileSize = static_cast<uint64_t>(info.st_size);
    constexpr unsigned char kNativeData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    // A file shorter than EI_NIDENT, one without the ELF magic, or one in the other byte order is
    // a readable NoNote, not Unreadable.
    if (n != EI_NIDENT || std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_DATA] != kNativeData) return note;
    if (ident[EI_CLASS] == ELFCLASS64) return ReadFromElf<Elf64_Ehdr, Elf64_Shdr>(fd.Get(), fileSize);
    if (ident[EI_CLASS] == ELFCLASS32) return ReadFromElf<Elf32_Ehdr, Elf32_Shdr>(fd.Get(), fileSize);
    return note;
}

}  // namespace knr::platform
