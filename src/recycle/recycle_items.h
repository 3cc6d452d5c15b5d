// The trash as a list of items, as the trash dialog shows it and the shred job takes it:
// one item per entry of a trash folder's "files", with the path it had before it was
// trashed (from its .trashinfo record), its file count and its size. Also the counting of
// an item's files, the split of a former path into a list row, and the way back from a
// row's text to the item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_table.h"

namespace knr {

struct RecycleItem {
    std::string physicalPath;  // "TRASH/files/NAME": the item as it lies in the trash
    // The item's former path; the physical path when its record is missing or unreadable.
    std::string displayPath;
    uint64_t totalBytes = 0;  // sizes of the item's files
    int32_t fileCount = 0;    // files of the item as KNRCountPath counts them
    std::string infoPath;     // "TRASH/info/NAME.trashinfo" when the record exists, else empty
    std::string trashFolder;  // the trash folder the item lies in
    bool hasRecord = false;   // whether the record was found and read
};

// Counts the files below path and adds their sizes to *byteTotal: a folder counts the
// files of its tree (names beginning with "." are neither counted nor sized, links are not
// followed, other file systems are not entered); anything else counts 1 (a regular file
// adds its size). A path that does not exist prints a message and counts 1 of size 0.
int32_t KNRCountPath(const std::string& path, uint64_t* byteTotal);

// Every item of every trash folder of the user (home trash first, then the drives in letter
// order; inside a folder by name).
std::vector<RecycleItem> EnumerateRecycleBin(const platform::DriveTable& table);
// The items of one trash folder (base: where its relative former paths start). Without
// countFiles the figures stay 0, for a list that reads them later, row by row.
std::vector<RecycleItem> EnumerateTrashFolder(const std::string& trashFolder, const std::string& base,
                                              bool countFiles = true);

struct DisplayPathParts {
    std::string name;
    std::string folder;  // "/" for an item of the root folder; empty without any "/"
};
// The row's name and former folder of a display path.
DisplayPathParts SplitDisplayPath(std::string_view displayPath);

// The size column: the text of "recbin_dyn_file_size" with the bytes in whole KiB.
std::string SizeColumnText(uint64_t totalBytes);

struct RecycleLookup {
    std::string path;       // the mapped path; empty when no item matches
    int32_t fileCount = 0;  // the item's figures, when the text named a whole item
    uint64_t totalBytes = 0;
};

// Maps a row's text to the item (doubled "/" collapsed first): a path inside a trashed
// folder's physical path becomes its former path; an item's former path becomes its
// physical path and the reverse, with the item's figures. Letter case counts, as it does
// in the file systems here.
RecycleLookup LookupRecycleItem(const std::vector<RecycleItem>& items, std::string_view text);

}  // namespace knr
