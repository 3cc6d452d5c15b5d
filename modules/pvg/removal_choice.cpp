// The offer's model and the removal it leads to.
#include "pvg/removal_choice.h"

#include <algorithm>
#include <numeric>

#include "knr/abi/previous_versions.h"
#include "pvg/snapshot_removal.h"

namespace knr::pvg {

// Every snapshot starts out ticked.
RemovalChoice::RemovalChoice(std::vector<Snapshot> snapshots)
    : snapshots_(std::move(snapshots)), checked_(snapshots_.size(), true) {}

std::string RemovalChoice::DriveText(const Snapshot& snapshot) { return std::string(1, snapshot.letter) + ":"; }

std::string RemovalChoice::DateText(const Snapshot& snapshot) {
    std::tm local{};
    // A date of zero or less, or one that cannot be converted to local time, leaves the cell
    // empty.
    if (snapshot.date <= 0 || ::localtime_r(&snapshot.date, &local) == nullptr) return {};
    char text[32];
    // strftime returns 0 when the text does not fit in 32 bytes, which also gives an empty cell.
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) > 0 ? text : std::string();
}

bool RemovalChoice::AllRemovable() const {
    return std::all_of(snapshots_.begin(), snapshots_.end(), [](const Snapshot& s) { return s.mayRemove; });
}

bool RemovalChoice::CanRemoveSelected() const {
    for (size_t i = 0; i < snapshots_.size(); ++i) {
        if (checked_[i] && snapshots_[i].mayRemove) return true;
    }
    return false;
}

int32_t RemovalChoice::Apply(Decision decision, const Host& host) {
    // A snapshot inside another one goes first, so its holder can go after it.
    std::vector<size_t> order(snapshots_.size());
    std::iota(order.begin(), order.end(), 0);
    // Longer paths go first. For example, "/v/.snapshots/a/inner" (21 characters) comes before
    // "/v/.snapshots/a" (15). The stable sort keeps paths of equal length in the order they were
    // found.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return snapshots_[a].path.size() > snapshots_[b].path.size(); });
    bool removed = false;
    for (size_t i : order) {
        const Snapshot& snapshot = snapshots_[i];
        // Snapshots this process may not remove get a no-permission row before the decision is
        // looked at. They are logged even under NotNow or DoNotAskAgain.
        if (!snapshot.mayRemove) {
            host.LogRow(snapshot.path, KNR_PVG_ROW_NO_PERMISSION, 0);
            continue;
        }
        // Only RemoveSelected removes anything, and only rows still ticked.
        if (decision != Decision::RemoveSelected || !checked_[i]) continue;
        const RemovalOutcome outcome = RemoveSnapshot(snapshot);
        host.LogRow(snapshot.path, outcome.result, outcome.systemError);
        // A kept record still counts as a removal for the answer.
        removed = removed || outcome.result == KNR_PVG_ROW_REMOVED || outcome.result == KNR_PVG_ROW_RECORD_KEPT;
    }
    // DoNotAskAgain always answers -2, and it never removes anything because of the check above.
    if (decision == Decision::DoNotAskAgain) return KNR_PVG_DO_NOT_ASK;
    return removed ? KNR_PVG_REMOVED : KNR_PVG_NOTHING;
}

}  // namespace knr::pvg
