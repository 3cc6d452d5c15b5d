// The disk engine wrappers.
#include "disk/disk_engine.h"

#include <string>

#include "foundation/engine_module.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "platform/drive_table.h"

namespace knr::disk {
namespace {

// Loads the module and answers the export, printing the matching message when either is
// missing. withPath: the missing-module message names the path tried.
template <typename Fn>
Fn* Find(const EngineModule& module, const char* name, bool withPath) {
    // When the module did not load, only the missing-module message is printed (with the path
    // tried on a second line if withPath) and the export is never looked up.
    if (!module.Loaded()) {
        const std::string text = MissingModuleText(kKnrDiskModuleName);
        PrintMessage(withPath ? text + "\n" + module.Path() : text);
        return nullptr;
    }
    // A missing export prints its own message and answers null, so each wrapper below answers 0
    // without calling the engine.
    Fn* fn = module.Export<Fn>(name);
    if (fn == nullptr) PrintMessage(MissingExportText(kKnrDiskModuleName, name));
    return fn;
}

// The format holds an escaped backslash, so letter 'd' gives the three characters d, colon and one
// backslash.
std::string RootText(char letter) { return FormatText("%c:\\", letter); }

// The engine refused the letter because nothing is mounted at its folder: names the folder
// on standard error. Answers result unchanged.
int32_t Explained(int32_t result, char letter) {
    // Only the not-mounted result is explained; every other result passes through without loading
    // the drive table.
    if (result != KNR_DISK_NOT_MOUNTED) return result;
    const platform::DriveTable table = platform::DriveTable::Load();
    const platform::Drive* drive = table.Find(letter);
    // A letter absent from the drive table still gets the message, with an empty folder.
    const std::string folder = drive != nullptr ? drive->mountPoint : std::string();
    // ASCII arithmetic upper-cases only a to z for display, so 'c' is shown as 'C'; any other
    // character is shown as given.
    const char shown = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
    const std::string text = FormatText(TextService::Instance().Text("drive_not_mounted"), shown, folder);
    PrintErrorLine(text);
    return result;
}

}  // namespace

// The module object lives only for this call, so the engine is loaded and released once per wipe;
// the letter goes through unsigned char so a high-bit character is not sign-extended.
int32_t WipeFreeDiskSpace(char letter, int32_t algorithm) {
    EngineModule module(kKnrDiskModuleName, PathCleaning::CollapseAll);
    auto* fn = Find<KnrWipeFreeDiskSpaceFn>(module, kKnrWipeFreeDiskSpaceExport, true);
    return fn ? Explained(fn(static_cast<unsigned char>(letter), algorithm, 0, KNR_DISK_SWITCH_OFF, 0, 0, 0,
                             KNR_DISK_SWITCH_ON),
                          letter)
              : 0;
}

// The temporary root string lives until the end of the full expression, so its c_str pointer stays
// valid for the whole engine call.
int32_t WipeFileSlack(char letter, int32_t algorithm) {
    EngineModule module(kKnrDiskModuleName, PathCleaning::CollapseAll);
    auto* fn = Find<KnrWipeFileSlackFn>(module, kKnrWipeFileSlackExport, false);
    return fn ? Explained(fn(RootText(letter).c_str(), algorithm, 0, 0, 0, 0, 0, 0), letter) : 0;
}

// The sink is handed to the engine as given, and fileTable is forwarded unchanged.
int32_t WipeFreeDiskSpaceSM(char letter, int32_t algorithm, KnrMessageSink* sink, int32_t fileTable) {
    EngineModule module(kKnrDiskModuleName, PathCleaning::CollapseAll);
    auto* fn = Find<KnrWipeFreeDiskSpaceSMFn>(module, kKnrWipeFreeDiskSpaceSMExport, false);
    return fn ? Explained(fn(static_cast<unsigned char>(letter), algorithm, sink, fileTable), letter) : 0;
}

int32_t WipeFileSlackSM(char letter, int32_t algorithm, KnrMessageSink* sink) {
    EngineModule module(kKnrDiskModuleName, PathCleaning::CollapseAll);
    auto* fn = Find<KnrWipeFileSlackSMFn>(module, kKnrWipeFileSlackSMExport, false);
    return fn ? Explained(fn(RootText(letter).c_str(), algorithm, sink, 0), letter) : 0;
}

}  // namespace knr::disk
