// The temporary-folder and internet-files jobs.
#include "recycle/system_files_job.h"

#include <array>
#include <string_view>

#include "foundation/engine_module.h"
#include "foundation/format_text.h"
#include "text/strings.h"
#include "foundation/text_service.h"
#include "job/job_interrupt.h"
#include "job/message_line.h"
#include "platform/entry_details.h"
#include "platform/folder_guard.h"
#include "platform/paths.h"
#include "recycle/own_entries_plan.h"
#include "shred/shred_engine_binding.h"

namespace knr {
namespace {

// Cache folders of the browsers, relative to $XDG_CACHE_HOME.
constexpr std::array<std::string_view, 8> kBrowserCaches = {
    "mozilla/firefox", "chromium", "google-chrome", "BraveSoftware/Brave-Browser",
    "microsoft-edge",  "vivaldi",  "opera",         "epiphany"};

// Only the text is lowered, so the word must already be lower-case ASCII, as every caller here
// passes it.
bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
    return ToLowerAscii(text).find(word) != std::string::npos;
}

// Whether the folder's name shows what it holds; a folder that does not is announced.
bool LooksLikeTempFolder(std::string_view folder, bool cacheFolder) {
    // A match anywhere in the path counts, whatever the letter case: for "/var/Tmp", the lowered
    // "/var/tmp" holds "tmp". A cache folder also passes on "cache", so "/home/u/.cache/chromium"
    // passes. A false result only prints the announcement below; the shredding goes on.
    if (ContainsIgnoringCase(folder, "temp") || ContainsIgnoringCase(folder, "tmp")) return true;
    return cacheFolder && ContainsIgnoringCase(folder, "cache");
}

// Set abort flag, or Ctrl-C during a console job: the next target is not started.
bool Stopped(volatile uint8_t* abortFlag) { return *abortFlag != 0 || JobInterrupt::Caught(); }

}  // namespace

std::string TemporaryFilesFolder() {
    const std::string folder = platform::WithoutTrailingSlashes(CollapseDoubledSlashes(platform::TempFolder()));
    // The folder test follows links, so a link to a folder still yields the path. A missing path
    // or one that is no folder yields the empty text, which both callers take as no job.
    return platform::DetailsFollowing(folder).kind == platform::EntryKind::Folder ? folder : std::string();
}

std::vector<std::string> InternetCacheFolders() {
    std::vector<std::string> folders;
    const std::string cache = platform::XdgFolderPath(platform::XdgFolder::Cache);
    // With no cache home the count is 0 and the internet job does nothing.
    if (cache.empty()) return folders;
    for (const std::string_view name : kBrowserCaches) {
        // The joint slash is collapsed: a cache of "/home/u/.cache/" with "chromium" gives
        // "/home/u/.cache//chromium", which becomes "/home/u/.cache/chromium".
        const std::string folder =
            platform::WithoutTrailingSlashes(CollapseDoubledSlashes(cache + "/" + std::string(name)));
        // A link to a folder passes here too; GuardSystemFolder refuses it later for a cache
        // folder.
        if (platform::DetailsFollowing(folder).kind == platform::EntryKind::Folder) folders.push_back(folder);
    }
    return folders;
}

platform::GuardedFolder GuardSystemFolder(const std::string& folder, bool cacheFolder) {
    platform::FolderRules rules;
    // A temporary folder may be reached through a link and may be the shared one; a cache folder
    // may be neither.
    rules.followLink = !cacheFolder;
    rules.sharedTempAllowed = !cacheFolder;
    return platform::GuardFolder(folder, rules, platform::FolderLandmarks::Current());
}

std::string RefusalText(const std::string& folder, const platform::GuardedFolder& guarded, int32_t languageIndex) {
    const auto Text = [&](const char* key) { return TextService::Instance().TextIn(languageIndex, key); };
    // The real path is named as well only when it is known and differs from the folder as given.
    const std::string named = guarded.realPath.empty() || guarded.realPath == folder
                                  ? FormatText(Text("folder_named"), folder)
                                  : FormatText(Text("folder_named_real"), folder, guarded.realPath);
    switch (guarded.refusal) {
        case platform::FolderRefusal::None:
        // A missing folder gives no sentence, so WalkableFolder skips it without any message.
        case platform::FolderRefusal::Missing:
            return {};
        case platform::FolderRefusal::Link:
            return FormatText(Text("folder_refused_link"), named);
        case platform::FolderRefusal::Root:
            return FormatText(Text("folder_refused_root"), named);
        case platform::FolderRefusal::Home:
            return FormatText(Text("folder_refused_home"), named);
        case platform::FolderRefusal::HoldsHome:
            return FormatText(Text("folder_refused_holds_home"), named);
        case platform::FolderRefusal::MountRoot:
            return FormatText(Text("folder_refused_mount_root"), named);
        case platform::FolderRefusal::HoldsMount:
            return FormatText(Text("folder_refused_holds_mount"), named, guarded.mountPoint);
        case platform::FolderRefusal::NotOwned:
            return FormatText(Text("folder_refused_not_owned"), named);
    }
    // Reached only for a value outside the listed refusals.
    return {};
}

CKNRShredSystemThread::CKNRShredSystemThread(ShredCallbackTarget* progress, int32_t languageIndex,
                                             volatile uint8_t* abortFlag)
    : progress_(progress),
      languageIndex_(languageIndex),
      abortFlag_(abortFlag != nullptr ? abortFlag : &ownAbortFlag_) {}

int32_t CKNRShredSystemThread::CountTempFiles() const {
    const std::string folder = TemporaryFilesFolder();
    if (folder.empty()) return 0;
    // The same guard and plan as ShredFolder, so a refused folder counts 0, as it shreds nothing.
    const platform::GuardedFolder guarded = GuardSystemFolder(folder, false);
    if (guarded.refusal != platform::FolderRefusal::None) return 0;
    return PlanOwnEntries(guarded.realPath, platform::EffectiveUserId()).fileCount;
}

int32_t CKNRShredSystemThread::CountInternetFiles() const {
    int32_t count = 0;
    for (const std::string& folder : InternetCacheFolders()) {
        const platform::GuardedFolder guarded = GuardSystemFolder(folder, true);
        if (guarded.refusal == platform::FolderRefusal::None) {
            // Only folders the guard lets through add their owned files to the sum.
            count += PlanOwnEntries(guarded.realPath, platform::EffectiveUserId()).fileCount;
        }
    }
    return count;
}

void CKNRShredSystemThread::ShredTempFiles(int32_t algorithm) {
    const std::string folder = TemporaryFilesFolder();
    // No stop check here: ShredFolder checks before each target.
    if (!folder.empty()) ShredFolder(folder, algorithm, false);
}

void CKNRShredSystemThread::ShredInternetFiles(int32_t algorithm) {
    for (const std::string& folder : InternetCacheFolders()) {
        // Checked before each folder, so a stop between two caches leaves the rest untouched.
        if (Stopped(abortFlag_)) return;
        ShredFolder(folder, algorithm, true);
    }
}

std::optional<std::string> CKNRShredSystemThread::WalkableFolder(const std::string& folder, bool cacheFolder) {
    const platform::GuardedFolder guarded = GuardSystemFolder(folder, cacheFolder);
    if (guarded.refusal == platform::FolderRefusal::None) return guarded.realPath;
    const std::string refusal = RefusalText(folder, guarded, languageIndex_);
    // An empty refusal text means the folder is missing, and it is skipped silently.
    if (refusal.empty()) return std::nullopt;
    PrintErrorLine(refusal);
    // The reason follows the folder in its row, as the binding's " --- " rows do.
    if (progress_ != nullptr && progress_->HasLog()) {
        // The row carries result 101, so the log tells a refusal from the engine's own results.
        progress_->AddLogRow(kRefusedFolderResult, folder, " --- " + refusal, 0);
    }
    return std::nullopt;
}

// The folder is walked by its real path and keeps its letter case: the file systems here
// tell "Tmp" from "tmp".
void CKNRShredSystemThread::ShredFolder(const std::string& namedFolder, int32_t algorithm, bool cacheFolder) {
    const std::optional<std::string> walkable = WalkableFolder(namedFolder, cacheFolder);
    if (!walkable) return;
    const std::string& folder = *walkable;
    if (!LooksLikeTempFolder(folder, cacheFolder)) {
        PrintMessage(FormatText(Text("shred_main_temp_folder_question"), folder));
    }
    const ShredPlan plan = PlanOwnEntries(folder, platform::EffectiveUserId());
    // With nothing owned, the folder is left as it is and the re-creation below is skipped.
    if (plan.fileCount == 0) return;
    for (const std::string& target : plan.targets) {
        // A break skips the remaining targets but still reaches the re-creation of the folder.
        if (Stopped(abortFlag_)) break;
        // The abort flag goes to the engine as well, so a stop can end the file in work.
        KNRShredFile(algorithm, progress_, target, abortFlag_, 0);
    }
    // The folder stays a folder of temporary files for the programs that use it.
    if (!platform::DetailsFollowing(folder).Exists()) platform::CreateFolder(folder, 0700);
}

// The object's language, as RefusalText uses for the refusal sentences.
std::string CKNRShredSystemThread::Text(const char* key) const {
    return TextService::Instance().TextIn(languageIndex_, key);
}

}  // namespace knr
