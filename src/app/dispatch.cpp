// Matching the command word and running its row: what the row's flags ask is done here,
// once, around the handler.
#include "app/dispatch.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "app/checked_arguments.h"
#include "app/command_table.h"
#include "app/usage_text.h"
#include "foundation/engine_module.h"
#include "foundation/text_service.h"
#include "job/job.h"
#include "job/message_line.h"
#include "platform/user.h"

#ifdef KNR_HAVE_GUI
#include "ui/dialog_session.h"
#endif

namespace knr {
namespace {

// Tells on standard error what a command with too few arguments needs (standard output
// stays as the command would leave it).
void PrintMissingArguments(const CommandRow& row) {
    TextService& texts = TextService::Instance();
    PrintErrorLine(std::string(row.word) + ": " + texts.Text("cmd_missing_arguments") + " knrshred " +
                   std::string(row.word) + " " +
                   LocalizedArguments(row.arguments, [&texts](std::string_view key) { return texts.Text(key); }));
}

// Whether the row may run for this user; says why not when it may not.
bool Admitted(const CommandRow& row) {
    if (!row.Has(kNeedsAdmin) || platform::IsUserAdministrator()) return true;
    std::printf("This command needs to be run as administrator.\n");
    std::fflush(stdout);
    return false;
}

// The guard, the log permission and the method of the row's job; false when the method
// was refused (the refusal was told).
bool PrepareJob(const CommandRow& row, const CommandCall& call, Job& job) {
    if (row.Has(kTakesMethod)) {
        const std::optional<int32_t> method = CheckedMethod(call, row.methodItem);
        if (!method) return false;
        job.SetMethod(*method);
    }
    if (row.Has(kStopsBetweenFiles)) job.GuardInterrupts(StopNotices::BetweenFiles);
    if (row.Has(kStopsAfterBlock)) job.GuardInterrupts(StopNotices::AfterBlock);
    if (row.Has(kWritesLog)) job.AllowLog();
    return true;
}

int32_t RunRow(const CommandRow& row, std::span<const std::string> items) {
    if (!Admitted(row)) return -1;
    Job job(items);
    CommandCall call{items, &job};
    if (!PrepareJob(row, call, job)) return kRefusedArgumentsExit;
#ifdef KNR_HAVE_GUI
    // Opened after the interrupt guard, so the threads of the windows leave Ctrl-C and
    // SIGTERM to it, and closed after the job: the log's summary may need the windows.
    std::unique_ptr<ui::DialogSession> session;
    if (row.Has(kOpensWindow)) {
        session = ui::DialogSession::Open(items[0]);
        if (session == nullptr) return ui::kNoDisplayExitCode;
        call.session = session.get();
    }
#endif
    return job.Finish(row.run(call));
}

}  // namespace

int32_t DispatchCommand(std::span<const std::string> items) {
    TextService& texts = TextService::Instance();
    if (ApplicationFolder().empty()) {
        PrintMessage(texts.Text("error_missing_app_path"));
        return -1;
    }
    if (items.size() < 2) {
        PrintErrorLine(texts.Text("cmd_hint_help"));
        return static_cast<int32_t>(items.size());
    }
    const CommandRow& row = FindCommand(items[1]);
    if (static_cast<int32_t>(items.size()) < row.items) {
        if (!row.word.empty()) PrintMissingArguments(row);
        return -1;
    }
    return RunRow(row, items);
}

}  // namespace knr
