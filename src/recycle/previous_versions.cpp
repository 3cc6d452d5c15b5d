// The drive list, the "LeavePV" setting and the call of the previous-versions module.
#include "recycle/previous_versions.h"

#include <cstring>
#include <string>

#include "foundation/engine_module.h"
#include "foundation/settings_store.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "log/operation_log.h"
#include "shred/callback_dialog.h"

namespace knr {

namespace {

constexpr std::string_view kLeavePV = "LeavePV";

// What the module's callbacks reach: the job's language and log.
struct HostContext {
    int32_t languageIndex = 0;
    OperationLog* log = nullptr;
};

// At most size - 1 bytes are copied, and the result is NUL-terminated. The full length is always
// answered, so truncation shows. Example: "Remove" into size 4 gives "Rem" and answers 6; a null
// buffer or size 0 only answers the length.
size_t HostText(void* context, const char* key, char* buffer, size_t size) {
    if (key == nullptr) return 0;
    const auto* host = static_cast<const HostContext*>(context);
    const std::string text = TextService::Instance().TextIn(host->languageIndex, key);
    if (buffer != nullptr && size > 0) {
        const size_t n = text.size() < size ? text.size() : size - 1;
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return text.size();
}

void HostLogRow(void* context, const char* snapshotPath, int32_t result, int32_t systemError) {
    const auto* host = static_cast<const HostContext*>(context);
    if (host->log == nullptr) return;
    // A null path is logged as empty text, and a system error of 0 or below is logged as 0.
    host->log->AddEntry(result, snapshotPath != nullptr ? snapshotPath : "", "", kLogDetailPreviousVersion, nullptr,
                        static_cast<uint32_t>(systemError > 0 ? systemError : 0));
}

}  // namespace

bool ReadLeavePV() {
    const std::string key = SettingsStore::ProductKey("\\Shredding");
    // The machine-wide value is read first. When it is missing or 0, the user's value decides;
    // either one being non-zero means leave previous versions.
    const NumberRead machine = SettingsStore::ReadNumber(true, key, kLeavePV);
    if (machine.found && machine.value != 0) return true;
    const NumberRead user = SettingsStore::ReadNumber(false, key, kLeavePV);
    return user.found && user.value != 0;
}

PreviousVersionsList::PreviousVersionsList(CKNRTKelnorCallBackDialog& parent) : parent_(parent) {}

void PreviousVersionsList::AddDrive(char letter) {
    // Lowercase letters are folded to uppercase; anything else outside A..Z is ignored.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return;
    // The letter goes into the first empty slot. A letter already present, or a full array, adds
    // nothing, so the letters keep the order they were first added in.
    for (char& slot : driveLetters_) {
        if (slot == letter) return;
        if (slot == 0) {
            slot = letter;
            return;
        }
    }
}

std::string_view PreviousVersionsList::Letters() const {
    size_t count = 0;
    while (count < driveLetters_.size() && driveLetters_[count] != 0) ++count;
    return std::string_view(driveLetters_.data(), count);
}

int32_t OfferRemoval(PreviousVersionsList& list, int32_t algorithm, OperationLog* log) {
    int32_t answer = 0;
    {
        // host and the module live only inside this block, so the callbacks can reach host only
        // while the module is loaded.
        EngineModule module(kKnrPvgModuleName, PathCleaning::CollapseAll);
        if (!module.Loaded()) {
            PrintMessage(MissingModuleText(kKnrPvgModuleName));
            // A missing module or export answers 0 after printing a message.
            return 0;
        }
        auto* show = module.Export<KnrShowRemovePVGUIFn>(kKnrShowRemovePVGUIExport);
        if (show == nullptr) {
            PrintMessage(MissingExportText(kKnrPvgModuleName, kKnrShowRemovePVGUIExport));
            return 0;
        }
        HostContext host{list.Parent().LanguageIndex(), log};
        KnrPvgParent parent{
            sizeof(KnrPvgParent), list.Parent().NativeWindow(), host.languageIndex, &host, HostText, HostLogRow};
        answer = show(&parent, algorithm, list.DriveLetters());
    }  // the module is unloaded here, before the answer is acted on
    // KNR_PVG_DO_NOT_ASK writes LeavePV = 1 into the user's settings, the second place ReadLeavePV
    // looks, so later calls to ReadLeavePV answer true. Any other answer changes nothing.
    if (answer == KNR_PVG_REMOVED) {
        if (log != nullptr) log->NotePreviousVersions();
    } else if (answer == KNR_PVG_DO_NOT_ASK) {
        SettingsStore::WriteNumber(1, false, SettingsStore::ProductKey("\\Shredding"), kLeavePV);
    }
    return answer;
}

}  // namespace knr
