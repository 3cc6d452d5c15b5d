// Renders every window of the program into PNG files (Qt offscreen), in the language that
// LANG selects, for the README and for looking at: the progress window in the middle of a
// job, the wait window, the summary after a job with errors and after a clean one, and the
// offer to remove earlier versions (snapshots) that closes an interactive shred job.
// Usage: knr_window_shots OUTPUT_FOLDER SUFFIX   (files "<window>-<SUFFIX>.png")
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/text_service.h"
#include "log/log_services.h"
#include "platform/named_objects.h"
#include "pvg/removal_window.h"
#include "shred/callback_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/summary_dialog.h"
#include "ui/wait_window.h"
#include "window_shot.h"

namespace {

bool Save(QWidget& window, const std::string& file) {
    window.show();
    window.adjustSize();
    return knr::shots::SaveShot(window, file);
}

bool ShootProgress(const std::string& file) {
    knr::ui::ProgressDialog window;
    knr::CKNRTKelnorCallBackDialog progress(true, knr::TextService::Instance().CurrentLanguage(), &window);
    window.Bind(progress);
    window.show();
    progress.SetTotal(1250);
    for (int i = 0; i < 437; ++i) progress.StepTotal();
    progress.SetCurrentPercent(63);
    knr::platform::Event pause(true, true);
    knr::platform::Event* pauseAddress = &pause;
    progress.AttachPauseEvent(&pauseAddress);
    volatile uint8_t abortFlag = 0;
    progress.AttachAbortFlag(&abortFlag);
    window.ApplyPending();
    return Save(window, file);
}

bool ShootWait(const std::string& file) {
    knr::TextService& texts = knr::TextService::Instance();
    knr::ui::WaitWindow window(
        knr::WaitWindowTextsFor(texts.Text("wait_recycle_bin_text"), texts.Text("wait_recycle_bin_title"), -1));
    return Save(window, file);
}

bool ShootSummary(const std::string& file, const std::string& logPath, bool anySuccess, bool anyFailure) {
    knr::ui::SummaryDialog window;
    knr::CKNRSummary summary(window, knr::ServiceTexts(), knr::TextService::Instance().CurrentLanguage(), {}, {});
    summary.SetLogPath(logPath);
    summary.SetStatus(anySuccess, anyFailure);
    summary.OnInitDialog();
    return Save(window, file);
}

size_t CatalogText(void*, const char* key, char* buffer, size_t size) {
    const std::string text = knr::TextService::Instance().Text(key);
    std::snprintf(buffer, size, "%s", text.c_str());
    return text.size();
}

knr::pvg::Snapshot Example(const char* path, std::time_t date, const char* description) {
    knr::pvg::Snapshot s;
    s.letter = 'C';
    s.path = path;
    s.date = date;
    s.description = description;
    s.mayRemove = true;
    return s;
}

bool ShootPreviousVersions(const std::string& file) {
    KnrPvgParent parent{sizeof(KnrPvgParent), nullptr, 0, nullptr, CatalogText, nullptr};
    const knr::pvg::Host host(&parent);
    knr::pvg::RemovalChoice choice({Example("/.snapshots/41", 1765800000, "timeline"),
                                    Example("/.snapshots/42", 1765836000, "zypp(zypper): update"),
                                    Example("/timeshift-btrfs/snapshots/2026-12-14_10-00-01", 1765702801, "weekly"),
                                    Example("/home/.backup-2026-12-01", 1764583200, "")});
    choice.SetChecked(3, false);
    knr::pvg::RemovalWindow window(choice, host, nullptr);
    return Save(window, file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<knr::shots::ShotsRun> run = knr::shots::StartShots(argc, argv, "knr_window_shots");
    if (!run) return 2;
    const std::string& out = run->out;
    const std::string& suffix = run->suffix;
    // A machine hive named in the environment is used as it is.
    if (std::getenv("KNR_MACHINE_HIVE") == nullptr) knr::shots::WriteModuleHive(run->scratch);
    ::setenv("KNR_USER_HIVE", (run->scratch + "/user.reg").c_str(), 1);
    const knr::shots::Offscreen application(argc, argv, run->scratch);
    const std::string logPath = "/home/user/.local/share/Tolvane/Kelnor Shredder/Logs/2026-12-15 21-04-09.html";
    bool ok = ShootProgress(out + "/progress-" + suffix + ".png");
    ok = ShootWait(out + "/wait-" + suffix + ".png") && ok;
    ok = ShootSummary(out + "/summary-errors-" + suffix + ".png", logPath, true, true) && ok;
    ok = ShootSummary(out + "/summary-success-" + suffix + ".png", "", true, false) && ok;
    ok = ShootPreviousVersions(out + "/previous-versions-" + suffix + ".png") && ok;
    return ok ? 0 : 1;
}
