// The log of one operation: the job creates it with the operation's kind and settings, hands
// it one entry per file, target or drive step, and finishes it once. Each entry becomes one
// row of an HTML report made from the template (written at once to a rows file, so memory
// does not grow with the number of entries), the report is sealed with its hash block, every
// entry is forwarded to the report component (XML companion), and a summary may be shown at
// the end. Every step that fails makes the log write less, never stops the job.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "log/entry_outcome.h"

namespace knr {

class LogTexts;
class LogSigningKey;
class ReportComponent;
namespace platform {
class DriveTable;
}
struct LogServices;

// The operation a log records; selects the summary texts, the settings block and how an
// entry's result is read.
enum class LogKind : int32_t {
    ShredFiles = 3,  // files and folders, also temporary and system files
    DiskWipe = 4,    // a drive's free space, file slack or file-name table
    RecycleBin = 5,  // the trash's contents
};

// Figures that only the report component receives.
struct LogEntryStats {
    uint64_t byteCount = 0;  // not forwarded
    int32_t counterA = 0;
    int32_t counterB = 0;
    int32_t counterC = 0;
    char driveLetter = 0;  // DiskWipe entries only
};

// What the engine did to one file, as it reported it: the bytes written over all passes,
// the passes done and planned, whether the last pass was read back and matched, and when
// the work on the entry began and ended (milliseconds since 1970-01-01 UTC).
struct EntryFacts {
    uint64_t bytesOverwritten = 0;
    int32_t passesDone = 0;
    int32_t passesPlanned = 0;
    bool verified = false;
    int64_t startMs = 0;
    int64_t endMs = 0;
};

// The step a DiskWipe entry records (LogEntry::detail); it selects the row's texts.
inline constexpr int32_t kWipeStepFreeSpace = 1;
inline constexpr int32_t kWipeStepFileSlack = 2;
inline constexpr int32_t kWipeStepFileNames = 3;
inline constexpr int32_t kWipeStepReserveRestored = 4;  // blocks lent by a killed wipe, given back

// The detail of a ShredFiles or RecycleBin entry that reports one snapshot of the
// previous-versions step: its result is a KnrPvgRowResult, its source the snapshot's path.
// Such rows are not files: the tallies of shredded, failed, skipped files leave them out.
inline constexpr int32_t kLogDetailPreviousVersion = 5;

// One reported item, field by field as AddEntry takes it.
struct LogEntry {
    // ShredFiles, RecycleBin: the shredding engine's result (-100 shredded, else a failure
    // code). DiskWipe: 1 done, else the engine's failure code.
    int32_t result = 0;
    std::string sourcePath;   // shown in the file column
    std::string destination;  // destination column; for DiskWipe a detail of the message
    int32_t detail = 0;       // DiskWipe: the step (kWipeStep...); otherwise 0, or
                              // kLogDetailPreviousVersion
    std::optional<LogEntryStats> stats;
    uint32_t systemError = 0;         // errno value, 0 when there is none
    std::optional<EntryFacts> facts;  // per-file figures of the row, when the engine gave them
};

class OperationLog {
public:
    // Reads the template, fills the header, names and creates the log file (an empty logPath
    // lets the log choose it in the log folder) and its rows file, and starts the report
    // component. Usable even when any of these steps fails.
    OperationLog(LogKind kind, int32_t fileCount, int32_t languageIndex, int32_t shredAlgorithm, bool showSummary,
                 std::string_view logPath);
    // The same with the texts, the report component and the clock supplied by the caller.
    OperationLog(LogKind kind, int32_t fileCount, int32_t languageIndex, int32_t shredAlgorithm, bool showSummary,
                 std::string_view logPath, const LogServices& services);
    ~OperationLog();
    OperationLog(const OperationLog&) = delete;
    OperationLog& operator=(const OperationLog&) = delete;

    // Adds one entry: its row is written to the rows file at once and the record goes to the
    // report component. stats and facts may be null.
    void AddEntry(int32_t result, std::string_view sourcePath, std::string_view destination, int32_t detail,
                  const LogEntryStats* stats, uint32_t systemError, const EntryFacts* facts = nullptr);
    void AddEntry(const LogEntry& entry);
    // Records that the previous versions of the shredded files were shredded too.
    void NotePreviousVersions();
    // Fills the summary, assembles and seals the report, saves the XML companion and shows
    // the summary when wanted. Called once, after the last entry.
    void Finish();

    // The number of files the summary reports; -1 counts the entries at Finish. The shredding
    // callbacks move it up to the total the engine announces.
    int32_t FileCount() const { return fileCount_; }
    void SetFileCount(int32_t count) { fileCount_ = count; }

    LogKind Kind() const { return kind_; }
    int32_t LanguageIndex() const { return languageIndex_; }
    int32_t ShredAlgorithm() const { return shredAlgorithm_; }
    int32_t EntryCount() const { return entryCount_; }
    bool AnySuccess() const { return anySuccess_; }
    bool AnyFailure() const { return anyFailure_; }
    // The entries by outcome: shredded, failed, skipped, not started.
    const OutcomeCounts& Counts() const { return counts_; }
    // The random identifier (UUID) the page and the companion carry.
    const std::string& ReportId() const { return reportId_; }
    // The log file's path (also when it could not be created); empty without a template.
    const std::string& LogPath() const { return logPath_; }
    // Whether a report file is being written.
    bool WritesReport() const { return outputFile_ != nullptr; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const;
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    void Create(std::string_view givenPath);
    void FillHeader();
    void FillSettingsBlock();
    void OpenFiles(bool pathGiven);
    File CreateLogFile(bool pathGiven);
    void FillAddedHeader(const std::string& version, const std::string& computer, const std::string& user,
                         const std::string& osVersion);
    void FillSummary(int64_t now);
    void FillAddedSummary(int64_t now);
    void ExportSummary(int64_t now);
    void AssembleFile();
    void ExportCompanion();
    void ShowSummaryIfWanted(bool reportWritten);
    std::unique_ptr<LogSigningKey> LoadSigningKey() const;
    const platform::DriveTable* Drives();
    std::string Text(std::string_view key) const;

    bool showSummary_ = false;
    File outputFile_;
    File rowsFile_;
    int64_t startTime_ = 0;
    std::string page_;
    std::string rowTemplate_;
    LogKind kind_ = LogKind::ShredFiles;
    int32_t fileCount_ = 0;
    bool anySuccess_ = false;
    bool anyFailure_ = false;
    int32_t languageIndex_ = 0;
    int32_t shredAlgorithm_ = 0;
    int32_t entryCount_ = 0;
    std::string productName_;
    std::string logPath_;
    std::string rowsPath_;
    std::unique_ptr<ReportComponent> reportComponent_;
    OutcomeCounts counts_;
    std::unique_ptr<platform::DriveTable> drives_;
    std::string reportId_;

    std::string templateFolder_;
    std::string templateFileName_;
    std::unique_ptr<LogServices> services_;
    bool finished_ = false;
};

}  // namespace knr
