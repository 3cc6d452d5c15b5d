// The windows of one dialog command. Opening them checks for a display first: without one
// (no DISPLAY, no WAYLAND_DISPLAY, no platform named in QT_QPA_PLATFORM, or one that Qt cannot
// open) the command prints one sentence and ends with -1 before it touches anything. The
// session installs the windows the logic asks for (progress window, wait window, summary)
// and delivers message sinks of the main thread through the Qt event loop; closing it
// removes them again. This header is free of Qt, so the dispatcher can include it.
#pragma once

#include <memory>
#include <string>

namespace knr::ui {

// The exit code of a dialog command that found no display.
inline constexpr int kNoDisplayExitCode = -1;

class DialogSession {
public:
    // The session, or null after the no-display sentence was printed.
    static std::unique_ptr<DialogSession> Open(const std::string& programPath);
    ~DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    // The file chooser of "/checklog": one existing file, HTML pages offered first. Empty
    // when the user cancels.
    std::string ChooseLogFile();

private:
    DialogSession() = default;
    struct State;
    std::unique_ptr<State> state_;
};

// Prints the no-display sentence ("Message: ...") on standard output.
void PrintNoDisplay();

}  // namespace knr::ui
