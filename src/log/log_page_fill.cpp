// The report header (at creation) and summary (at finishing) of the operation log's page.
#include <algorithm>
#include <string>
#include <utility>

#include "foundation/engine_module.h"
#include "foundation/format_text.h"
#include "log/html_escape.h"
#include "log/log_paths.h"
#include "log/log_services.h"
#include "log/operation_log.h"
#include "log/report_component.h"
#include "log/report_page.h"
#include "platform/user.h"
#include "text/strings.h"
#include "log/report_facts.h"

namespace knr {

namespace {

// Computer and login names are cut to at most this many bytes, counted in bytes rather than
// characters, before they reach the page or the report component.
constexpr size_t kMaxNameLength = 250;

// Header placeholders filled with the text of a key.
struct KeyedPlaceholder {
    // The exact marker text in the template. It must match character for character, which is why
    // the summary markers keep the template's "SUMMERY" spelling while their keys use "summary".
    const char* placeholder;
    const char* key;
};

// Each table is filled in its own position within FillHeader's sequence. Every occurrence of each
// marker is replaced with the catalog text of its key in the log's language.
constexpr KeyedPlaceholder kIntroTexts[] = {
    {"<!--IMG_TITLE_LOGFILE-->", "IMG_TITLE_LOGFILE"},
    {"<!--VAR_TEXT_INTRODUCTION_1-->", "var_text_introduction_1"},
};

constexpr KeyedPlaceholder kBodyTexts[] = {
    {"<!--VAR_TEXT_INTRODUCTION_3-->", "var_text_introduction_3"},
    {"<!--VAR_TEXT_DOT-->", "var_text_dot"},
    {"<!--VAR_TEXT_OVERARCHING_STATUS_TITLE-->", "var_text_overarching_status_title"},
    {"<!--VAR_TEXT_OVERARCHING_STATUS_1-->", "var_text_overarching_status_1"},
    {"<!--VAR_TEXT_DETAILED_REPORT_TITLE-->", "var_text_detailed_report_title"},
    {"<!--VAR_TEXT_DETAILED_REPORT_TABLE_STATUS-->", "var_text_detailed_report_table_status"},
    {"<!--VAR_TEXT_DETAILED_REPORT_TABLE_FILE_NAME-->", "var_text_detailed_report_table_file_name"},
    {"<!--VAR_TEXT_DETAILED_REPORT_PROCESS-->", "var_text_detailed_report_process"},
    {"<!--VAR_TEXT_SECURITY_SETTINGS_TITLE-->", "var_text_security_settings_title"},
    {"<!--VAR_TEXT_SECURITY_SETTINGS_11-->", "var_text_security_settings_11"},
    {"<!--VAR_TEXT_SECURITY_SETTINGS_21-->", "var_text_security_settings_21"},
    {"<!--VAR_TEXT_SECURITY_SETTINGS_31-->", "var_text_security_settings_31"},
    {"<!--VAR_TEXT_SECURITY_SETTINGS_41-->", "var_text_security_settings_41"},
    {"<!--VAR_TEXT_PROGRAM_TITLE-->", "var_text_program_title"},
    {"<!--VAR_TEXT_PROGRAM_11-->", "var_text_program_11"},
    {"<!--VAR_TEXT_PROGRAM_21-->", "var_text_program_21"},
    {"<!--VAR_TEXT_PROGRAM_OS-->", "var_text_program_OS"},
};

// Placeholders this program's own template adds; an older template simply lacks them.
constexpr KeyedPlaceholder kAddedTexts[] = {
    {"<!--VAR_TEXT_REPORT_ID-->", "var_text_report_id"},
    {"<!--VAR_TEXT_DISTRIBUTION-->", "var_text_distribution"},
    {"<!--VAR_TEXT_COUNTS-->", "var_text_counts"},
    {"<!--VAR_TEXT_COUNT_SHREDDED-->", "var_text_count_shredded"},
    {"<!--VAR_TEXT_COUNT_FAILED-->", "var_text_count_failed"},
    {"<!--VAR_TEXT_COUNT_SKIPPED-->", "var_text_count_skipped"},
    {"<!--VAR_TEXT_COUNT_NOT_STARTED-->", "var_text_count_not_started"},
    {"<!--VAR_TEXT_DETAILED_REPORT_TABLE_BYTES-->", "var_text_detailed_report_table_bytes"},
    {"<!--VAR_TEXT_DETAILED_REPORT_TABLE_PASSES-->", "var_text_detailed_report_table_passes"},
    {"<!--VAR_TEXT_DETAILED_REPORT_TABLE_VERIFIED-->", "var_text_detailed_report_table_verified"},
    {"<!--VAR_TEXT_DETAILED_REPORT_TABLE_DURATION-->", "var_text_detailed_report_table_duration"},
};

// These markers are matched by their template spelling. The keys follow the catalog's spelling, so
// renaming either side alone leaves the marker unfilled.
constexpr KeyedPlaceholder kSummaryTexts[] = {
    {"<!--VAR_TEXT_SUMMERY_TITLE-->", "var_text_summary_title"}, {"<!--VAR_TEXT_SUMMERY_11-->", "var_text_summary_11"},
    {"<!--VAR_TEXT_SUMMERY_21-->", "var_text_summary_21"},       {"<!--VAR_TEXT_SUMMERY_22-->", "var_text_summary_22"},
    {"<!--VAR_TEXT_SUMMERY_31-->", "var_text_summary_31"},
};

constexpr KeyedPlaceholder kClosingTexts[] = {
    {"<!--VAR_TEXT_SUMMERY_41-->", "var_text_summary_41"},
    {"<!--VAR_TEXT_SUMMERY_51-->", "var_text_summary_51"},
    {"<!--VAR_TEXT_SUMMERY_61-->", "var_text_summary_61"},
    {"<!--VAR_TEXT_COMPUTERNAME-->", "var_text_computername"},
};

// Takes its own copy and shortens it only when it is too long. A 300-byte name comes back as its
// first 250 bytes; a shorter name comes back unchanged.
std::string Limited(std::string text) {
    if (text.size() > kMaxNameLength) text.resize(kMaxNameLength);
    return text;
}

}  // namespace

// Fills the page header in a fixed order. It ends with FillAddedHeader, which receives the same
// version, shortened names and kernel release, so the page and the report component show identical
// values.
void OperationLog::FillHeader() {
    // The version text is reused for BeginReport, PROGRAM_22, PROGRAM_VERSION and the component's
    // "program_version".
    const std::string version = FileVersionText("");
    const std::string osVersion = platform::KernelRelease();
    // Computer and user names come from the machine rather than the catalog. They are shortened
    // here, passed through HtmlText when written into the page, and given to the report component
    // shortened but unescaped.
    const std::string computer = Limited(platform::ComputerName());
    const std::string user = Limited(platform::LoginName());
    const std::string dateFormat = Text("dateformat");
    // fill edits page_ in place. fillKeys is generic, so it accepts any of the KeyedPlaceholder
    // arrays whatever its length.
    auto fill = [this](std::string_view placeholder, std::string_view value) { ReplaceAll(page_, placeholder, value); };
    auto fillKeys = [&](const auto& table) {
        for (const KeyedPlaceholder& p : table) {
            fill(p.placeholder, Text(p.key));
        }
    };

    // The report component is optional. When present, it is given the product name from language
    // index 0, the language-neutral texts, not from the log's language.
    if (reportComponent_) reportComponent_->BeginReport(services_->texts->TextIn(0, "knr_shredding_ntv"), version);
    fill("<!--VAR_META_CHARSET-->", Text("var_meta_charset"));
    fill("<!--VAR_TEXT_APPNAME-->", Text("knr_shredding"));
    fill("<!--VAR_TEXT_PROGRAM_12-->", Text("knr_shredding"));
    fill("<!--VAR_TEXT_TITLE-->", Text("var_text_title"));
    fill("<!--DEST_PATH_IMG-->", ImagePathForHtml(templateFolder_));
    fillKeys(kIntroTexts);
    FillSettingsBlock();
    // Date and time of the start go into separate markers. Minutes are the finest unit here; the
    // seconds appear only in VAR_STARTED_AT.
    fill("<!--VAR_DATE-->", FormatLocalTime(startTime_, dateFormat));
    fill("<!--VAR_TIME-->", FormatLocalTime(startTime_, "%H:%M"));
    fillKeys(kBodyTexts);
    // Produces the catalog year followed by the version in parentheses, e.g. "<application_year>
    // (<version>)".
    fill("<!--VAR_TEXT_PROGRAM_22-->", Text("application_year") + " (" + version + ")");
    fill("<!--VAR_TEXT_PROGRAM_VERSION-->", version);
    fill("<!--VAR_TEXT_PROGRAM_OSVERSION-->", osVersion);
    fillKeys(kSummaryTexts);
    // Joins the catalog date format and the time with a space. With a date format of "%d.%m.%Y",
    // the conversion string becomes "%d.%m.%Y %H:%M".
    fill("<!--VAR_TEXT_SUMMERY_32-->", FormatLocalTime(startTime_, dateFormat + " %H:%M"));
    fillKeys(kClosingTexts);
    fill("<!--VAR_COMPUTERNAME-->", HtmlText(computer));
    fill("<!--VAR_TEXT_USERNAME-->", Text("var_text_username"));
    fill("<!--VAR_USERNAME-->", HtmlText(user));
    fill("<!--VAR_TEXT_END_OF_LOG_FILE-->", Text("var_text_end_of_log_file"));
    fill("<!--VAR_TEXT_KELNOR_SECURITY_SOFTWARE-->", MakerFragment());
    fill("<!--VAR_TEXT_WWW_SITE-->", Text("www_homepage"));
    // Must run after the fills above. It reuses their computed values instead of querying the
    // platform again.
    FillAddedHeader(version, computer, user, osVersion);
}

// The header's additions: report identifier, start to the second, distribution and kernel.
void OperationLog::FillAddedHeader(const std::string& version, const std::string& computer, const std::string& user,
                                   const std::string& osVersion) {
    const std::string distribution = platform::DistributionName();
    const std::string kernel = platform::KernelDescription();
    // Takes texts from the catalog in the same way as fillKeys, but for the markers only this
    // program's template carries.
    for (const KeyedPlaceholder& p : kAddedTexts) ReplaceAll(page_, p.placeholder, Text(p.key));
    ReplaceAll(page_, "<!--VAR_REPORT_ID-->", reportId_);
    // Start time including zone, formatted with the catalog's date format.
    ReplaceAll(page_, "<!--VAR_STARTED_AT-->", HtmlText(LocalTimeWithZone(startTime_, Text("dateformat"))));
    ReplaceAll(page_, "<!--VAR_DISTRIBUTION-->", HtmlText(distribution));
    ReplaceAll(page_, "<!--VAR_KERNEL-->", HtmlText(kernel));

    // Without a report component the page is already complete. Everything below only feeds the
    // component.
    if (!reportComponent_) return;
    // When AddSection yields nothing, the five operating-system values are skipped, but the three
    // SetValue calls below still run.
    if (const auto section = reportComponent_->AddSection("operating_system")) {
        reportComponent_->AddValue(*section, "string", "computer_name", computer);
        reportComponent_->AddValue(*section, "string", "user_name", user);
        reportComponent_->AddValue(*section, "string", "version", osVersion);
        reportComponent_->AddValue(*section, "string", "distribution", distribution);
        reportComponent_->AddValue(*section, "string", "kernel", kernel);
    }
    // The component's "started" and "finished" dates use a fixed "%Y-%m-%d" format, independent of
    // the catalog's date format.
    reportComponent_->SetValue("operation_info", "report_id", reportId_);
    reportComponent_->SetValue("operation_info", "program_version", version);
    reportComponent_->SetValue("operation_info", "started", LocalTimeWithZone(startTime_, "%Y-%m-%d"));
}

// For a disk wipe, the operation marker is left as it is. Security settings 12 and 42 always show
// the "not applicable" text.
void OperationLog::FillSettingsBlock() {
    if (kind_ != LogKind::DiskWipe) ReplaceAll(page_, "<!--VAR_TEXT_OPERATION-->", Text("var_text_operation_3"));
    ReplaceAll(page_, "<!--VAR_TEXT_SECURITY_SETTINGS_12-->", Text("var_text_security_settings_na"));
    ReplaceAll(page_, "<!--VAR_TEXT_SECURITY_SETTINGS_22-->", Text("var_text_security_settings_22_shred"));
    // The algorithm number selects the catalog key. For example, shredAlgorithm_ 3 reads
    // "shred_algo_3".
    ReplaceAll(page_, "<!--VAR_TEXT_SECURITY_SETTINGS_32-->", Text(FormatText("shred_algo_%d", shredAlgorithm_)));
    ReplaceAll(page_, "<!--VAR_TEXT_SECURITY_SETTINGS_42-->", Text("var_text_security_settings_na"));
}

// now uses the same seconds scale as startTime_. This must be the last fill of the page: the whole
// page is escaped at its end, so text added to page_ afterwards would skip EscapeForHtml.
void OperationLog::FillSummary(int64_t now) {
    const bool diskWipe = kind_ == LogKind::DiskWipe;
    // For a disk wipe, the "not applicable" text is passed through FormatText without arguments.
    // Other kinds format the shredded count, narrowed to int32_t.
    ReplaceAll(page_, "<!--VAR_TEXT_SUMMERY_12-->",
               diskWipe ? FormatText(Text("var_text_security_settings_na"))
                        : FormatText(Text("stream_shred_d_files"), static_cast<int32_t>(counts_.shredded)));
    // Only file operations fill the introduction's second part and the file count. For a disk
    // wipe, these markers remain in the page.
    if (!diskWipe) {
        ReplaceAll(page_, "<!--VAR_TEXT_INTRODUCTION_2-->", Text("var_text_introduction_2"));
        ReplaceAll(page_, "<!--VAR_NO_OF_FILES-->", FormatText(Text("stream_d_files"), fileCount_));
    }
    // The picture distinguishes only success from anything else. CompletedWithErrors therefore
    // shows the failed symbol, but gets its own "completed_errors" text.
    const OverallStatus status = StatusOf(anySuccess_, anyFailure_);
    ReplaceAll(page_, "<!--IMG_STATUS-->", status == OverallStatus::Success ? "symb_success.gif" : "symb_failed.gif");
    const char* statusKey = status == OverallStatus::Success               ? "successful"
                            : status == OverallStatus::CompletedWithErrors ? "completed_errors"
                                                                           : "failed";
    ReplaceAll(page_, "<!--VAR_TEXT_OVERARCHING_STATUS_2-->", Text(statusKey));
    ReplaceAll(page_, "<!--VAR_TEXT_SUMMERY_42-->", FormatLocalTime(now, Text("dateformat") + " %H:%M"));
    // FormatDuration drops whole days. For example, 90061 seconds shows as "01:01:01";
    // VAR_DURATION below carries the full length.
    ReplaceAll(page_, "<!--VAR_TEXT_SUMMERY_52-->", FormatDuration(now - startTime_));
    FillAddedSummary(now);
    // The Korean font is chosen by the catalog's language code, before escaping.
    if (Text("Language_codes") == "KOR") ApplyKoreanFont(page_);
    page_ = EscapeForHtml(page_);
}

// The summary's additions: the end to the second, the whole duration and the true counts,
// which the companion receives too with the overall result.
void OperationLog::FillAddedSummary(int64_t now) {
    ReplaceAll(page_, "<!--VAR_FINISHED_AT-->", HtmlText(LocalTimeWithZone(now, Text("dateformat"))));
    ReplaceAll(page_, "<!--VAR_DURATION-->", HtmlText(FullDuration(now - startTime_, Text("log_duration_days"))));
    // Each name becomes its marker through upper-casing. For example, "not_started" fills
    // "<!--VAR_COUNT_NOT_STARTED-->" with the decimal count.
    const std::pair<const char*, int64_t> counts[] = {
        {"shredded", counts_.shredded},
        {"failed", counts_.failed},
        {"skipped", counts_.skipped},
        {"not_started", counts_.notStarted},
    };
    for (const auto& [name, count] : counts) {
        ReplaceAll(page_, "<!--VAR_COUNT_" + ToUpperAscii(name) + "-->", std::to_string(count));
    }
}

// Dereferences reportComponent_ without a check, so it may only be called when a report component
// exists.
void OperationLog::ExportSummary(int64_t now) {
    for (const auto& [name, count] : {std::pair<const char*, int64_t>{"shredded", counts_.shredded},
                                      {"failed", counts_.failed},
                                      {"skipped", counts_.skipped},
                                      {"not_started", counts_.notStarted}}) {
        reportComponent_->SetValue("summary", name, std::to_string(count));
    }
    reportComponent_->SetValue("summary", "entries", std::to_string(entryCount_));
    const OverallStatus status = StatusOf(anySuccess_, anyFailure_);
    // The component's result words differ from the page's catalog keys: "completed_with_errors"
    // here versus "completed_errors" on the page.
    reportComponent_->SetValue("summary", "overall_result",
                               status == OverallStatus::Success               ? "successful"
                               : status == OverallStatus::CompletedWithErrors ? "completed_with_errors"
                                                                              : "failed");
    reportComponent_->SetValue("operation_info", "finished", LocalTimeWithZone(now, "%Y-%m-%d"));
    // Whole seconds, clamped to 0 when now precedes startTime_.
    reportComponent_->SetValue("operation_info", "duration_seconds",
                               std::to_string(std::max<int64_t>(0, now - startTime_)));
}

}  // namespace knr
