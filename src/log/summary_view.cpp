// The process-wide summary view.
#include "log/summary_view.h"

#include <atomic>

namespace knr {

namespace {
std::atomic<SummaryView*> installedView{nullptr};
}  // namespace

void InstallSummaryView(SummaryView* view) { installedView.store(view); }

SummaryView* InstalledSummaryView() { return installedView.load(); }

}  // namespace knr
