// Starting Qt for a dialog command, the no-display sentence, and the log file chooser.
#include "ui/dialog_session.h"

#include <QApplication>
#include <QFileDialog>
#include <cstdlib>
#include <vector>

#include "foundation/text_service.h"
#include "foundation/wait_window.h"
#include "job/message_line.h"
#include "log/summary_view.h"
#include "platform/message_sink.h"
#include "shred/progress_window.h"
#include "ui/interrupt_closer.h"
#include "ui/progress_dialog.h"
#include "ui/summary_dialog.h"
#include "ui/wait_window.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {

// A variable that is set but empty counts as unset, so DISPLAY="" does not name a display.
bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Any one of the three names is enough to try. Whether the named display can really be opened is
// only learned when QApplication is constructed, through StartupMessageHandler.
bool DisplayNamed() {
    return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") || EnvironmentSet("QT_QPA_PLATFORM");
}

// While Qt starts, its complaints stay quiet; when it gives up (it cannot open the display),
// the command ends with the one sentence instead of Qt's abort.

void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    // Only a fatal message acts; warnings and other messages during startup are dropped.
    // std::_Exit ends the process at once without atexit handlers or destructors, so Qt's own
    // abort never follows the sentence.
    if (type == QtFatalMsg) {
        PrintNoDisplay();
        std::_Exit(kNoDisplayExitCode);
    }
}

}  // namespace

void PrintNoDisplay() { PrintMessage(TextService::Instance().Text("cmd_no_display")); }

// QApplication keeps references to argc and argv for its whole life, so they live here beside it.
// Because they are declared before application, they are destroyed after it.
struct DialogSession::State {
    int argc = 1;
    std::vector<char> program;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
    std::unique_ptr<InterruptCloser> interruptCloser;
    SummaryPresenter summary;
};

std::unique_ptr<DialogSession> DialogSession::Open(const std::string& programPath) {
    if (!DisplayNamed()) {
        PrintNoDisplay();
        return nullptr;
    }
    std::unique_ptr<DialogSession> session(new DialogSession);
    session->state_ = std::make_unique<State>();
    State& state = *session->state_;
    // argv wants writable char*, so the path is copied into a buffer of its own and
    // null-terminated.
    state.program.assign(programPath.begin(), programPath.end());
    state.program.push_back('\0');
    state.argv[0] = state.program.data();
    // The quiet handler covers only the QApplication constructor; the previous handler is restored
    // right after, so later Qt messages go where they went before.
    const QtMessageHandler previousHandler = qInstallMessageHandler(StartupMessageHandler);
    state.application = std::make_unique<QApplication>(state.argc, state.argv);
    qInstallMessageHandler(previousHandler);
    // Tasks are queued on qApp, so a posted task runs later in the main thread's event loop, never
    // inside the caller that posted it.
    platform::InstallLoopPoster(
        [](std::function<void()> task) { QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection); });
    InstallProgressWindowFactory([] { return std::make_unique<ProgressDialog>(); });
    InstallWaitWindowPresenter([](const WaitWindowTexts& texts) { WaitWindow::Present(texts); });
    InstallSummaryView(&state.summary);
    // Created last, once the application exists; its timer looks every 100 ms after the event loop
    // runs.
    state.interruptCloser = std::make_unique<InterruptCloser>();
    return session;
}

// Teardown reverses Open: the hooks are removed first so nothing installed still reaches these
// windows or the event loop, then the closer and its timer go before the application they belong
// to.
DialogSession::~DialogSession() {
    InstallSummaryView(nullptr);
    InstallWaitWindowPresenter({});
    InstallProgressWindowFactory({});
    platform::InstallLoopPoster({});
    state_->interruptCloser.reset();
    state_->application.reset();
}

std::string DialogSession::ChooseLogFile() {
    TextService& texts = TextService::Instance();
    // Qt's filter syntax: entries separated by ";;", each "label (patterns)". The HTML entry comes
    // first, so it is the one preselected.
    const QString filter = FromUtf8(texts.Text("checklog_filter_html")) + QStringLiteral(" (*.html *.htm);;") +
                           FromUtf8(texts.Text("checklog_filter_all")) + QStringLiteral(" (*)");
    const QString chosen =
        QFileDialog::getOpenFileName(nullptr, FromUtf8(texts.Text("checklog_chooser_title")), QString(), filter);
    // A cancelled chooser gives an empty QString and so an empty string; otherwise the path comes
    // back as UTF-8.
    return chosen.toStdString();
}

}  // namespace knr::ui
