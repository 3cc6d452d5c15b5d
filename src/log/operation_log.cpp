// The operation log's life: creation (template, header, files, component), entries, the
// note on previous versions, and finishing (summary, assembly, seal, companion, summary view).
#include "log/operation_log.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "foundation/file_error_text.h"
#include "foundation/format_text.h"
#include "foundation/settings_store.h"
#include "job/message_line.h"
#include "log/html_escape.h"
#include "log/log_hash.h"
#include "log/log_paths.h"
#include "log/log_row.h"
#include "log/log_services.h"
#include "log/log_signature.h"
#include "log/report_facts.h"
#include "platform/drive_table.h"
#include "log/log_template.h"
#include "log/report_component.h"
#include "log/record_fields.h"
#include "log/report_page.h"
#include "log/summary_view.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace knr {

namespace {

// This is the block size for copying the rows file into the log. Memory stays bounded however many
// rows were written.
constexpr size_t kCopyBlock = 65536;

int64_t SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool WriteText(std::FILE* file, std::string_view text) {
    // Empty text counts as written without calling fwrite.
    return text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

void OperationLog::FileCloser::operator()(std::FILE* file) const { std::fclose(file); }

OperationLog::OperationLog(LogKind kind, int32_t fileCount, int32_t languageIndex, int32_t shredAlgorithm,
                           bool showSummary, std::string_view logPath)
    : OperationLog(kind, fileCount, languageIndex, shredAlgorithm, showSummary, logPath, LogServices{}) {}

OperationLog::OperationLog(LogKind kind, int32_t fileCount, int32_t languageIndex, int32_t shredAlgorithm,
                           bool showSummary, std::string_view logPath, const LogServices& services)
    : showSummary_(showSummary),
      kind_(kind),
      fileCount_(fileCount),
      languageIndex_(languageIndex),
      shredAlgorithm_(shredAlgorithm),
      services_(std::make_unique<LogServices>(services)) {
    // Both defaults are set before Create, which reads the texts and the clock.
    if (!services_->texts) services_->texts = &ServiceTexts();
    if (!services_->clock) services_->clock = SystemClock;
    Create(logPath);
}

// The log file is closed first. A rows file still open here means Finish never ran, and that file
// is closed and then deleted so it does not stay next to the log.
OperationLog::~OperationLog() {
    outputFile_.reset();
    if (rowsFile_) {
        rowsFile_.reset();
        std::remove(rowsPath_.c_str());
    }
}

std::string OperationLog::Text(std::string_view key) const { return services_->texts->TextIn(languageIndex_, key); }

void OperationLog::Create(std::string_view givenPath) {
    LogTexts& texts = *services_->texts;
    // The product name is always taken in language 0, whatever the log's language.
    productName_ = texts.TextIn(0, "knr_shredding_ntv");
    // The component and the start time are set before the template is read. They stay usable even
    // when the template cannot be read.
    reportComponent_ = services_->createComponent ? services_->createComponent() : ReportComponent::CreateRegistered();
    startTime_ = services_->clock();
    reportId_ = NewReportId();
    templateFolder_ = TemplateFolder(texts, productName_);
    templateFileName_ = TemplateFileName(texts);
    std::optional<std::string> page = LoadTemplatePage(templateFolder_ + templateFileName_, texts, languageIndex_);
    // With no readable template, page_, rowTemplate_ and logPath_ stay empty and no file is
    // opened. Finish then only feeds the component and the summary.
    if (!page) return;
    page_ = std::move(*page);
    rowTemplate_ = CutRowTemplate(page_);
    FillHeader();
    // A path the caller gives is used as it is. Otherwise a name is built in the log folder from
    // the start time, the "dateformat" text and the template's extension.
    logPath_ = givenPath.empty()
                   ? LogFileName(LogFolder(texts), startTime_, Text("dateformat"), FileExtension(templateFileName_))
                   : std::string(givenPath);
    // Long paths may break after a folder rather than inside a name.
    std::string shownPath = HtmlText(logPath_);
    // The path is escaped before the tags go in, so "<wbr>" stays markup. For example,
    // "/home/a/log.html" becomes "/<wbr>home/<wbr>a/<wbr>log.html".
    ReplaceAll(shownPath, "/", "/<wbr>");
    ReplaceAll(page_, "<!--VAR_TEXT_SUMMERY_62-->", shownPath);
    OpenFiles(!givenPath.empty());
}

// The log file, created or emptied only when it is a regular file (a log named after a
// device or a pipe must never write into it). The folders of a path the creator gave are
// made first. A log file that cannot be created is told on standard error.
OperationLog::File OperationLog::CreateLogFile(bool pathGiven) {
    platform::OpenedFile file;
    if (pathGiven) {
        // A failure to make the folders is kept as the fault, and the file is then not created.
        if (const int error = platform::CreateFolders(platform::ParentFolder(logPath_)); error != 0) {
            file.fault = platform::FileFault::Failed;
            file.error = error;
        }
    }
    if (file.fault == platform::FileFault::None) file = platform::CreateRegularFile(logPath_);
    if (file.fault == platform::FileFault::None) {
        if (std::FILE* stream = ::fdopen(file.fd.Get(), "w")) {
            // After fdopen succeeds the stream owns the descriptor. Releasing it keeps the
            // descriptor from being closed twice.
            file.fd.Release();
            return File(stream);
        }
        file.fault = platform::FileFault::Failed;
        // The errno left by fdopen is the reason that gets reported.
        file.error = errno;
    }
    const TextLookup lookup = [this](std::string_view key) { return Text(key); };
    PrintErrorLine(
        FormatText(Text("log_file_not_created"), logPath_, InputFaultText(lookup, file.fault, file.error, 0)));
    return nullptr;
}

// The log file, then its rows file under the first free "<log>(n)" name. Without both the
// log writes no report; a log file already created stays, empty.
void OperationLog::OpenFiles(bool pathGiven) {
    outputFile_ = CreateLogFile(pathGiven);
    if (!outputFile_) return;
    // At most the names "<log>(1)" to "<log>(100)" are tried. "w+" lets AssembleFile read the rows
    // back after rewinding.
    for (int n = 1; n <= 100 && !rowsFile_; ++n) {
        rowsPath_ = FormatText("%s(%d)", logPath_, n);
        // "x": an existing file of that name is never truncated.
        rowsFile_.reset(std::fopen(rowsPath_.c_str(), "w+x"));
    }
    // Without a rows file, closing the log file makes WritesReport false. Finish then neither
    // assembles nor seals.
    if (!rowsFile_) {
        rowsPath_.clear();
        outputFile_.reset();
    }
}

void OperationLog::AddEntry(const LogEntry& entry) {
    AddEntry(entry.result, entry.sourcePath, entry.destination, entry.detail, entry.stats ? &*entry.stats : nullptr,
             entry.systemError, entry.facts ? &*entry.facts : nullptr);
}

void OperationLog::AddEntry(int32_t result, std::string_view sourcePath, std::string_view destination, int32_t detail,
                            const LogEntryStats* stats, uint32_t systemError, const EntryFacts* facts) {
    // Every DiskWipe entry counts. For the other kinds, previous-version rows are left out of
    // entryCount_ and the tallies, though they still set anySuccess_ or anyFailure_.
    const bool fileEntry = kind_ == LogKind::DiskWipe || detail != kLogDetailPreviousVersion;
    if (fileEntry) ++entryCount_;
    RowInput input{kind_, result, sourcePath, destination, detail, systemError};
    input.facts = facts;
    input.shredAlgorithm = shredAlgorithm_;
    const RowOutcome outcome = BuildRow(rowTemplate_, ImagePathForHtml(templateFolder_), input,
                                        [this](std::string_view key) { return Text(key); });
    (outcome.success ? anySuccess_ : anyFailure_) = true;
    if (fileEntry) counts_.Add(outcome.outcome);
    // A failed write of a row is not reported. The row is only missing from the report.
    if (!outcome.row.empty() && rowsFile_) WriteText(rowsFile_.get(), EscapeForHtml(outcome.row));
    if (!reportComponent_) return;
    ReportRecord record;
    record.itemType = outcome.itemType;
    // DiskWipe records carry no path; the drive is given by its letter instead, as "C:".
    record.path = kind_ == LogKind::DiskWipe ? std::string() : std::string(sourcePath);
    record.operationName = outcome.operationName;
    if (kind_ == LogKind::DiskWipe && stats) record.drive = FormatText("%C:", stats->driveLetter);
    record.shredAlgorithm = shredAlgorithm_;
    record.status = outcome.statusWord;
    if (stats) {
        record.counterA = stats->counterA;
        record.counterC = stats->counterC;
        record.counterB = stats->counterB;
    }
    // The drive table is loaded once, on the first entry that reaches the component.
    reportComponent_->SetRecordFields(RecordFields(input, outcome, stats, Drives()));
    reportComponent_->AddRecord(record);
}

void OperationLog::NotePreviousVersions() {
    // The placeholders are in page_. A call after Finish has assembled the page changes nothing in
    // the written file.
    ReplaceAll(page_, "<!--VAR_TEXT_SECURITY_SETTINGS_51-->", Text("previousversions_log"));
    ReplaceAll(page_, "<!--VAR_TEXT_SECURITY_SETTINGS_52-->", Text("var_text_security_settings_42_yes"));
    if (reportComponent_) reportComponent_->SetValue("operation_info", "previous_versions", "Yes");
}

void OperationLog::Finish() {
    // A second call does nothing.
    if (finished_) return;
    finished_ = true;
    // With -1, the count becomes the file entries seen, which leaves out previous-version rows.
    if (fileCount_ == -1) fileCount_ = entryCount_;
    // This is taken before outputFile_ is reset below, and it decides both the sealing and the
    // path the summary sees.
    const bool reportWritten = outputFile_ != nullptr;
    // One timestamp serves both the page's summary and the component's.
    const int64_t now = services_->clock();
    if (!page_.empty()) {
        FillSummary(now);
        if (reportWritten) AssembleFile();
    }
    if (rowsFile_) {
        rowsFile_.reset();
        std::remove(rowsPath_.c_str());
    }
    // The log file is closed before sealing, so the seal reads all that was written. The signing
    // key lives only until SealLogFile returns.
    outputFile_.reset();
    if (reportWritten) SealLogFile(logPath_, rowsPath_, languageIndex_, *services_->texts, LoadSigningKey().get());
    // The companion is saved even when no HTML report was written.
    if (reportComponent_) {
        ExportSummary(now);
        ExportCompanion();
    }
    ShowSummaryIfWanted(reportWritten);
}

void OperationLog::AssembleFile() {
    ReplaceAll(page_, "<!--TABLE_ROW_START-->", "");
    const std::string_view rowEnd = "<!--TABLE_ROW_END-->";
    // The rows go where the end marker stands. The position is taken after the start markers are
    // gone and before the end markers are removed, so it falls in the page as written. With no end
    // marker the rows go after the whole page.
    const size_t rowsAt = std::min(page_.find(rowEnd), page_.size());
    ReplaceAll(page_, rowEnd, "");
    std::FILE* out = outputFile_.get();
    // A failed write stops assembling. What was written stays in the file.
    if (!WriteText(out, std::string_view(page_).substr(0, rowsAt))) return;
    if (rowsFile_) {
        // The rows file was only written so far, so it is rewound before reading.
        std::rewind(rowsFile_.get());
        std::vector<char> block(kCopyBlock);
        for (size_t n; (n = std::fread(block.data(), 1, block.size(), rowsFile_.get())) > 0;) {
            if (std::fwrite(block.data(), 1, n, out) != n) return;
        }
    }
    WriteText(out, std::string_view(page_).substr(rowsAt));
}

void OperationLog::ExportCompanion() {
    std::string xmlPath;
    if (!logPath_.empty()) {
        const size_t dot = logPath_.rfind('.');
        const size_t slash = logPath_.rfind('/');
        // Only a dot after the last slash marks an extension. "/x/log.html" gives "/x/log.xml",
        // and "/a.b/log" gives "/a.b/log.xml".
        const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        xmlPath = (hasDot ? logPath_.substr(0, dot) : logPath_) + ".xml";
    } else {
        // With no log path, because no template was read, the companion gets its own name in the
        // log folder.
        xmlPath = LogFileName(LogFolder(*services_->texts), startTime_, Text("dateformat"), ".xml");
    }
    const std::string option = reportComponent_->GetOutputOption().value_or(std::string());
    std::string fileName = xmlPath;
    // Only a result of 0 from the option test lets the component choose the name. A name it cannot
    // make falls back to the plain path.
    if (reportComponent_->TestOutputOption(option) == 0) {
        fileName = reportComponent_->MakeReportName(xmlPath, "xml").value_or(xmlPath);
    }
    reportComponent_->SaveReport(fileName);
}

const platform::DriveTable* OperationLog::Drives() {
    if (!drives_) drives_ = std::make_unique<platform::DriveTable>(platform::DriveTable::Load());
    return drives_.get();
}

// The key named by the machine setting "LogSigningKey"; a key that cannot be used is said on
// the terminal (by its path and the reason, never its content) and the log goes unsigned.
std::unique_ptr<LogSigningKey> OperationLog::LoadSigningKey() const {
    const TextRead setting = SettingsStore::ReadText(LogSettingsKey(*services_->texts), "LogSigningKey", true);
    // A missing or empty setting leaves the log unsigned and prints nothing.
    if (!setting.found || setting.text.empty()) return nullptr;
    std::string reason;
    std::unique_ptr<LogSigningKey> key = LogSigningKey::Load(setting.text, &reason);
    if (!key) {
        PrintMessage(FormatText(Text("log_signing_key_unusable"), setting.text, reason));
    }
    return key;
}

// The summary gets the log path only when the report was written: its view and shred-log
// choices must never reach a file this log did not write.
void OperationLog::ShowSummaryIfWanted(bool reportWritten) {
    const NumberRead hide = SettingsStore::ReadNumber(false, LogSettingsKey(*services_->texts), "HideSummary");
    // A nonzero HideSummary setting hides the summary even when the creator asked for it.
    if (hide.found && hide.value != 0) return;
    if (!showSummary_) return;
    SummaryView* view = InstalledSummaryView();
    // Without an installed view nothing is shown.
    if (view) view->ShowSummary(reportWritten ? logPath_ : std::string(), anySuccess_, anyFailure_);
}

}  // namespace knr
