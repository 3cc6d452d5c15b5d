// The trash folder's contents through the shredding engine, and the folder kept valid.
#include "recycle/trash_shred.h"

#include <string>
#include <string_view>
#include <vector>

#include "job/job_interrupt.h"
#include "platform/entry_details.h"
#include "platform/file_listing.h"
#include "platform/paths.h"
#include "recycle/trash_info.h"
#include "shred/shred_engine_binding.h"

namespace knr {
namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    platform::ListFolder(folder, [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

// The item name a record belongs to; empty for an entry that is not a record.
std::string_view ItemOfRecord(std::string_view recordName) {
    if (recordName.size() <= kInfoSuffix.size() ||
        recordName.substr(recordName.size() - kInfoSuffix.size()) != kInfoSuffix) {
        return {};
    }
    return recordName.substr(0, recordName.size() - kInfoSuffix.size());
}

void MakeFolderIfMissing(const std::string& path) {
    if (!platform::DetailsOf(path).Exists()) platform::CreateFolder(path, 0700);
}

// Records without their item. When the info folder holds nothing else, the whole folder's
// contents go in one engine call.
void ShredOrphanRecords(const TrashFolder& folder, int32_t algorithm, ShredCallbackTarget* target,
                        volatile uint8_t* abortFlag) {
    const std::vector<std::string> names = NamesIn(folder.InfoFolder());
    std::vector<std::string> orphans;
    for (const std::string& name : names) {
        const std::string_view item = ItemOfRecord(name);
        if (item.empty() || platform::DetailsOf(folder.FilesFolder() + "/" + std::string(item)).Exists()) continue;
        orphans.push_back(folder.InfoFolder() + "/" + name);
    }
    if (orphans.empty()) return;
    if (orphans.size() == names.size()) {
        KNRShredFile(algorithm, target, folder.InfoFolder() + "/*", abortFlag, 0);
        return;
    }
    for (const std::string& record : orphans) {
        if (TrashJobAborted(abortFlag)) return;
        KNRShredFile(algorithm, target, record, abortFlag, 0);
    }
}

// The size cache: one line "SIZE MTIME NAME" (NAME percent-encoded) per trashed folder.
// Lines of folders that are gone are dropped: the old file is shredded and the lines that
// remain are written anew.
void TidySizeCache(const TrashFolder& folder, int32_t algorithm, ShredCallbackTarget* target,
                   volatile uint8_t* abortFlag) {
    const std::string path = folder.SizesFile();
    if (platform::DetailsOf(path).kind != platform::EntryKind::File) return;
    const std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text) return;
    std::string kept;
    bool dropped = false;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t lastSpace = line.rfind(' ');
        const std::optional<std::string> name =
            lastSpace == std::string_view::npos ? std::nullopt : PercentDecode(line.substr(lastSpace + 1));
        const bool itemThere =
            name && !name->empty() && platform::DetailsOf(folder.FilesFolder() + "/" + *name).Exists();
        if (itemThere) {
            kept.append(line);
            kept.push_back('\n');
        } else {
            dropped = true;
        }
    }
    if (!dropped || TrashJobAborted(abortFlag)) return;
    if (KNRShredFile(algorithm, target, path, abortFlag, 0) != -100) return;
    if (!kept.empty()) platform::ReplaceFileAtomically(path, kept, 0600);
}

}  // namespace

bool TrashJobAborted(volatile uint8_t* abortFlag) {
    return (abortFlag != nullptr && *abortFlag != 0) || JobInterrupt::Caught();
}

void ShredTrashContents(const TrashFolder& folder, int32_t algorithm, ShredCallbackTarget* target,
                        volatile uint8_t* abortFlag) {
    // Checked again right before the engine is given the folder.
    if (TrashJobAborted(abortFlag) || !IsUsableTrashFolder(folder.path, platform::EffectiveUserId())) return;
    if (!NamesIn(folder.FilesFolder()).empty()) {
        KNRShredFile(algorithm, target, folder.FilesFolder() + "/*", abortFlag, 0);
    }
    TidyTrashFolder(folder, algorithm, target, abortFlag);
}

void TidyTrashFolder(const TrashFolder& folder, int32_t algorithm, ShredCallbackTarget* target,
                     volatile uint8_t* abortFlag) {
    if (!IsUsableTrashFolder(folder.path, platform::EffectiveUserId())) return;
    MakeFolderIfMissing(folder.FilesFolder());
    MakeFolderIfMissing(folder.InfoFolder());
    if (TrashJobAborted(abortFlag)) return;
    ShredOrphanRecords(folder, algorithm, target, abortFlag);
    TidySizeCache(folder, algorithm, target, abortFlag);
}

void EmptyRecycleBin(const platform::DriveTable& table, int32_t algorithm, ShredCallbackTarget* target,
                     volatile uint8_t* abortFlag) {
    for (const TrashFolder& folder : UserTrashFolders(table)) {
        if (TrashJobAborted(abortFlag)) return;
        ShredTrashContents(folder, algorithm, target, abortFlag);
    }
}

}  // namespace knr
