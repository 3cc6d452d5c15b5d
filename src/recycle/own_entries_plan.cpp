// The survey of a shared folder that decides the shredding targets.
#include "recycle/own_entries_plan.h"

#include <string_view>

#include "platform/entry_details.h"
#include "platform/file_listing.h"

namespace knr {
namespace {

struct Survey {
    bool whole = true;  // every entry below qualifies
    ShredPlan plan;     // the qualifying entries, each file and each wholly qualifying folder
};

bool SameMount(const platform::EntryDetails& a, const platform::EntryDetails& b) {
    return a.device == b.device && a.mountId == b.mountId;
}

Survey SurveyFolder(const std::string& folder, const platform::EntryDetails& folderDetails, uint32_t uid) {
    Survey survey;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    const bool listed = platform::ListFolder(folder, [&](std::string_view name) {
        const std::string child = prefix + std::string(name);
        const platform::EntryDetails details = platform::DetailsOf(child);
        if (!details.Exists()) return;
        const bool own = details.ownerId == uid;
        if (own && details.kind == platform::EntryKind::File) {
            survey.plan.targets.push_back(child);
            ++survey.plan.fileCount;
            return;
        }
        if (own && details.kind == platform::EntryKind::Folder && SameMount(details, folderDetails)) {
            Survey inner = SurveyFolder(child, details, uid);
            survey.plan.fileCount += inner.plan.fileCount;
            if (inner.whole) {
                survey.plan.targets.push_back(child);
            } else {
                survey.whole = false;
                for (std::string& target : inner.plan.targets) survey.plan.targets.push_back(std::move(target));
            }
            return;
        }
        // A link, a pipe, a socket, a device, another user's entry or another mount.
        survey.whole = false;
    });
    // A folder that cannot be read is left alone: what it holds is unknown.
    if (!listed) survey.whole = false;
    return survey;
}

}  // namespace

ShredPlan PlanOwnEntries(const std::string& folder, uint32_t uid) {
    const platform::EntryDetails details = platform::DetailsFollowing(folder);
    if (details.kind != platform::EntryKind::Folder) return {};
    Survey survey = SurveyFolder(folder, details, uid);
    if (survey.whole && !survey.plan.targets.empty()) {
        survey.plan.targets.assign(1, (folder == "/" ? std::string() : folder) + "/*");
    }
    return survey.plan;
}

}  // namespace knr
