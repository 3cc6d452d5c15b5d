// Listing the trash's items, counting their files and mapping list rows back to them.
#include "recycle/recycle_items.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "foundation/engine_module.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "platform/entry_details.h"
#include "platform/file_listing.h"
#include "platform/paths.h"
#include "recycle/trash_folders.h"
#include "recycle/trash_info.h"
#include "shred/path_walk.h"

namespace knr {
namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";

// std::sort compares bytes, so upper case sorts before lower case: "B" comes before "a".
std::vector<std::string> SortedNames(const std::string& folder) {
    std::vector<std::string> names;
    platform::ListFolder(folder, [&](std::string_view name) { names.emplace_back(name); });
    std::sort(names.begin(), names.end());
    return names;
}

// The former path from the item's record, or none when the record is missing or unreadable.
std::optional<std::string> RecordedFormerPath(const std::string& infoPath, const std::string& base) {
    const platform::EntryDetails details = platform::DetailsOf(infoPath);
    // Anything but a regular file, such as a folder or a missing entry, gives no former path.
    if (details.kind != platform::EntryKind::File) return std::nullopt;
    const std::optional<std::string> text = platform::ReadWholeFile(infoPath);
    if (!text) return std::nullopt;
    const std::optional<TrashInfo> info = ParseTrashInfo(*text);
    if (!info) return std::nullopt;
    return FormerPath(*info, base);
}

bool IsPathPrefix(std::string_view prefix, std::string_view text) {
    // An empty prefix never matches. The prefix must end at a path boundary: "/t/files/d" matches
    // "/t/files/d" and "/t/files/d/x" but not "/t/files/d2".
    if (prefix.empty() || text.substr(0, prefix.size()) != prefix) return false;
    return text.size() == prefix.size() || text[prefix.size()] == '/';
}

}  // namespace

int32_t KNRCountPath(const std::string& path, uint64_t* byteTotal) {
    const platform::EntryDetails details = platform::DetailsOf(path);
    if (!details.Exists()) {
        std::printf("Invalid File Handle in dll KNRCountPath. GetLastError reports %d\n", details.error);
        std::fflush(stdout);
        // A missing path still counts as one file and adds no bytes, so a row never shows 0 files.
        return 1;
    }
    // For a folder, the count and the sizes come from CountFolderWithoutDotNames, which is given
    // the same total.
    if (details.kind == platform::EntryKind::Folder) return CountFolderWithoutDotNames(path, byteTotal);
    // byteTotal may be null, in which case only the count is answered; other kinds of entry count
    // 1 and add no size.
    if (details.kind == platform::EntryKind::File && byteTotal != nullptr) *byteTotal += details.size;
    return 1;
}

std::vector<RecycleItem> EnumerateTrashFolder(const std::string& trashFolder, const std::string& base,
                                              bool countFiles) {
    std::vector<RecycleItem> items;
    const std::string files = trashFolder + "/files";
    for (const std::string& name : SortedNames(files)) {
        RecycleItem item;
        item.physicalPath = files + "/" + name;
        item.trashFolder = trashFolder;
        // The record's name is built from the item's name plus ".trashinfo". infoPath is kept
        // whenever that entry exists, so an existing but unreadable record leaves infoPath set
        // while hasRecord is false.
        const std::string infoPath = trashFolder + "/info/" + name + std::string(kInfoSuffix);
        if (platform::DetailsOf(infoPath).Exists()) item.infoPath = infoPath;
        const std::optional<std::string> former = RecordedFormerPath(infoPath, base);
        item.hasRecord = former.has_value();
        // Without a readable record, the row shows the item's place in the trash.
        item.displayPath = former ? *former : item.physicalPath;
        if (countFiles) item.fileCount = KNRCountPath(item.physicalPath, &item.totalBytes);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<RecycleItem> EnumerateRecycleBin(const platform::DriveTable& table) {
    std::vector<RecycleItem> items;
    for (const TrashFolder& folder : UserTrashFolders(table)) {
        // countFiles keeps its default of true here, so every item is counted while it is listed,
        // unlike RecycleBinContents::Load.
        std::vector<RecycleItem> more = EnumerateTrashFolder(folder.path, folder.base);
        items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return items;
}

DisplayPathParts SplitDisplayPath(std::string_view displayPath) {
    // Without any "/" the whole text is the name; an item of the root folder has "/" as folder.
    if (displayPath.find('/') == std::string_view::npos) return {std::string(displayPath), {}};
    SplitPathResult split = SplitPath(displayPath);
    return {std::move(split.name), std::move(split.folder)};
}

std::string SizeColumnText(uint64_t totalBytes) {
    // The division truncates: 1023 bytes shows as 0 KiB and 2047 bytes as 1 KiB.
    const long long kib = static_cast<long long>(totalBytes / 1024);
    return FormatText(TextService::Instance().Text("recbin_dyn_file_size"), kib);
}

RecycleLookup LookupRecycleItem(const std::vector<RecycleItem>& items, std::string_view text) {
    // Collapsing doubled slashes first lets "/t//files/x" match the item "/t/files/x".
    const std::string wanted = CollapseDoubledSlashes(text);
    for (const RecycleItem& item : items) {
        // Skipping items with no physical path keeps an empty text from matching them.
        if (item.physicalPath.empty()) continue;
        // The folder test comes first. With the physical path "/t/files/d", the text
        // "/t/files/d/a.txt" and the former path "/home/u/d", the answer is "/home/u/d/a.txt" with
        // zero figures, since only part of the item is named.
        if (platform::DetailsOf(item.physicalPath).kind == platform::EntryKind::Folder &&
            IsPathPrefix(item.physicalPath, wanted)) {
            return {item.displayPath + wanted.substr(item.physicalPath.size()), 0, 0};
        }
        // The first matching item in list order wins.
        if (wanted == item.displayPath) return {item.physicalPath, item.fileCount, item.totalBytes};
        if (wanted == item.physicalPath) return {item.displayPath, item.fileCount, item.totalBytes};
    }
    // With no match, the answer's path is empty and its figures are 0.
    return {};
}

}  // namespace knr
