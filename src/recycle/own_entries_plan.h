// What the user may shred in a folder that other users share (the temporary folder): only
// entries the user owns, no link (neither followed nor removed), no pipe, socket or device,
// nothing on another mount, and no folder of someone else entered. The plan names as few
// targets as it can: the folder's contents in one target ("folder/*") when all of it
// qualifies, else every qualifying file and every folder whose whole tree qualifies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace knr {

struct ShredPlan {
    std::vector<std::string> targets;  // in the order they are to be shredded
    int32_t fileCount = 0;             // files the shredding engine will meet in them
};

// The plan for the contents of folder (a link to a folder is followed for folder itself
// only) for the user uid. Empty when folder is not a folder.
ShredPlan PlanOwnEntries(const std::string& folder, uint32_t uid);

}  // namespace knr
