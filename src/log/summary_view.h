// The closing summary of an operation that shows dialogs: the window is implemented by the
// dialogs; a process without a display installs none, and then no summary is shown.
#pragma once

#include <string>

namespace knr {

class SummaryView {
public:
    virtual ~SummaryView() = default;
    // Shows the summary modally for the log file (empty when there is none) and the overall
    // status flags; returns when it is closed.
    virtual void ShowSummary(const std::string& logPath, bool anySuccess, bool anyFailure) = 0;
};

// The process-wide summary view; null (the default) shows nothing. The caller keeps
// ownership and removes the view (null) before destroying it.
void InstallSummaryView(SummaryView* view);
SummaryView* InstalledSummaryView();

}  // namespace knr
