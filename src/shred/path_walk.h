// The two path operations of the file-shredding jobs: counting the files the shredding
// engine will go through under a path (for the log's file count and the progress total),
// and splitting a path into the name and folder of a list row. Neither changes the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr {

// Counts every entry that is not a folder under path: a file, a folder (its whole tree,
// names starting with "." included, other file systems not entered), "folder/*", or a
// pattern in the last component (matching folders count their trees). With sizeTotal, the
// sizes of the regular files of a file or folder walk are added to it (never reset); a
// pattern adds nothing. A path that does not exist counts 0.
int32_t CountFiles(std::string_view path, uint64_t* sizeTotal = nullptr);
// The same count over the tree of folder, leaving out every name that starts with "." (and
// the tree below such a folder); sizes of the regular files are added to sizeTotal.
int32_t CountFolderWithoutDotNames(const std::string& folder, uint64_t* sizeTotal);

struct SplitPathResult {
    std::string name;
    std::string folder;
};

// Name after the last "/" and the folder before it ("/" for a file in the root). Without a
// "/", the folder is the whole text and the name stays givenName.
SplitPathResult SplitPath(std::string_view path, std::string_view givenName = {});

}  // namespace knr
