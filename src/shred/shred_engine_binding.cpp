// Loading the shredding engine per call, the callbacks, and the method setting.
#include "shred/shred_engine_binding.h"

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/engine_module.h"
#include "foundation/format_text.h"
#include "foundation/settings_store.h"
#include "foundation/text_service.h"
#include "job/console_view.h"
#include "job/message_line.h"
#include "shred/shred_failure.h"
#include "knr/abi/shredding.h"

namespace knr {
namespace {

// Dropped
constexpr std::string_view kModuleName = kKnrShreddingModuleName;
// Stands as the error number of the log row when the module loaded but the wanted export is
// missing, so the row still carries a nonzero error.
constexpr uint32_t kMissingExportError = ENOENT;

// A writable, zero-terminated copy of text for the engine.
std::vector<char> WritableCopy(std::string_view text) {
    std::vector<char> copy(text.begin(), text.end());
    // A string_view need not end in a NUL, so the terminator is appended to the copy.
    copy.push_back('\0');
    return copy;
}

// Writes a row only when there is a target that keeps a log: result 0, the path as source, and the
// message after " --- " as destination. Without a log the message reaches the terminal alone.
void AddMissingRow(ShredCallbackTarget* target, std::string_view path, const std::string& text, uint32_t error) {
    if (target != nullptr && target->HasLog()) target->AddLogRow(0, path, " --- " + text, error);
}

}  // namespace

int32_t KNRShredFile(int32_t algorithm, ShredCallbackTarget* target, std::string_view path, volatile uint8_t* abortFlag,
                     int32_t flags) {
    // The module object lives for this call only, so the engine is unloaded on return unless a
    // ShredJobScope on this thread still holds it.
    EngineModule module(kModuleName, PathCleaning::KeepLeadingPair);
    if (!module.Loaded()) {
        const int error = module.LoadErrorNumber();
        const std::string text = FormatText("Could not locate necessary dll '%s'. Error: %u.", kKnrShreddingModuleName,
                                            static_cast<unsigned>(error));
        PrintMessage(text);
        AddMissingRow(target, path, text, static_cast<uint32_t>(error));
        // 0 is the wrapper's own answer for "engine not usable", distinct from the engine's result
        // codes such as -100.
        return 0;
    }
    auto* shred = module.Export<KNRShredFileFn>(kKnrShredFileExport);
    if (shred == nullptr) {
        const std::string text = MissingExportText(kModuleName, kKnrShredFileExport);
        PrintMessage(text);
        AddMissingRow(target, path, text, kMissingExportError);
        return 0;
    }
    // The engine always gets a valid flag. When the caller gives none, this local flag stays 0 and
    // nothing outside can stop the call.
    volatile uint8_t ownFlag = 0;
    std::vector<char> writablePath = WritableCopy(path);
    // The target travels as void* and comes back unchanged as the first argument of both
    // callbacks, which cast it back to ShredCallbackTarget.
    return shred(writablePath.data(), algorithm, static_cast<void*>(target), 0,
                 abortFlag != nullptr ? abortFlag : &ownFlag, ShredProgressCallback, ShredResultCallback, flags);
}

int32_t KNRShredFileByDate(int32_t algorithm, ShredCallbackTarget* target, std::string_view path, std::string_view date,
                           volatile uint8_t* abortFlag, int32_t flags) {
    EngineModule module(kModuleName, PathCleaning::KeepLeadingPair);
    // Unlike KNRShredFile, this wrapper reports a load or export failure on the terminal only and
    // adds no log row.
    if (!module.Loaded()) {
        PrintMessage(MissingModuleText(kModuleName));
        return 0;
    }
    auto* shred = module.Export<KNRShredFileByDateFn>(kKnrShredFileByDateExport);
    if (shred == nullptr) {
        PrintMessage(MissingExportText(kModuleName, kKnrShredFileByDateExport));
        return 0;
    }
    volatile uint8_t ownFlag = 0;
    std::vector<char> writablePath = WritableCopy(path);
    std::vector<char> writableDate = WritableCopy(date);
    return shred(writablePath.data(), algorithm, static_cast<void*>(target), 0,
                 abortFlag != nullptr ? abortFlag : &ownFlag, ShredProgressCallback, ShredResultCallback,
                 writableDate.data(), flags);
}

void ShredProgressCallback(void* target, int32_t percent, int32_t, int32_t total, int32_t, int32_t, int32_t,
                           platform::Event** pauseEvent, int32_t, uint32_t bytesLow, uint32_t bytesHigh,
                           int32_t counterA, int32_t counterB, int32_t counterC, int32_t verified) {
    try {
        if (auto* t = static_cast<ShredCallbackTarget*>(target)) {
            t->SetCurrentPercent(percent);
            t->AttachPauseEvent(pauseEvent);
            // The engine splits the byte count into two 32-bit halves. For example, high 1 and low
            // 5 give 4294967301.
            const uint64_t bytes = (static_cast<uint64_t>(bytesHigh) << 32) | bytesLow;
            t->RecordStats(bytes, counterA, counterB, counterC);
            // An entry counts as verified only in its finished report (percent equal to
            // kKnrShredEntryFinished) and only when verified is exactly 1.
            t->RecordEntryFigures(percent, bytes, counterA, counterB,
                                  percent == kKnrShredEntryFinished && verified == 1);
            // The log's file count is only ever raised to the engine's total, never lowered, and a
            // count of -1 is left as it is.
            if (t->HasLog() && t->LogFileCount() != -1 && t->LogFileCount() < total) t->SetLogFileCount(total);
            // StepTotal runs once per finished entry. StopBetweenFiles relies on this to raise its
            // abort flag between files.
            if (percent == kKnrShredEntryFinished) t->StepTotal();
        }
        // The terminal is updated even when target is null.
        ConsoleView& console = ConsoleView::Instance();
        console.AnnounceTotal(total);
        console.ShowProgress(percent);
    } catch (...) {
        // Nothing may unwind into the engine.
    }
}

void ShredResultCallback(void* target, const char* path, int32_t, int32_t result, int32_t systemError) {
    try {
        // A null path is shown and logged as an empty string.
        const std::string_view shownPath = path != nullptr ? path : "";
        if (auto* t = static_cast<ShredCallbackTarget*>(target)) {
            t->AddLogEntry(shownPath, result, static_cast<uint32_t>(systemError));
        }
        const bool success = result == kKnrShredOk;
        // A success prints the path alone. A failure prints "path result systemError" and then the
        // reason sentence on standard error.
        const std::string line =
            success ? std::string(shownPath) : FormatText("%s %d %d", shownPath, result, systemError);
        ConsoleView::Instance().PrintResultLine(line, success);
        if (!success) ReportShredFailure(shownPath, result, static_cast<uint32_t>(systemError));
    } catch (...) {
        // Nothing may unwind into the engine.
    }
}

ShredAlgorithmSetting ReadShredAlgorithm(std::optional<std::string_view> productName) {
    TextService& texts = TextService::Instance();
    const std::string product = productName ? std::string(*productName) : texts.ProductName(-1);
    // The company part comes from catalog entry "company_ntv" of language 0, so the key does not
    // vary with the chosen language.
    const std::string key = "Software\\" + texts.TextIn(0, "company_ntv") + "\\" + product + "\\Shredding";
    const NumberRead machine = SettingsStore::ReadNumber(true, key, "ShredAlgo");
    if (machine.found) return {machine.value, true};
    const NumberRead user = SettingsStore::ReadNumber(false, key, "ShredAlgo");
    // fromMachine is false both for a user value and when neither value exists (algorithm 0).
    return {user.found ? user.value : 0, false};
}

}  // namespace knr
