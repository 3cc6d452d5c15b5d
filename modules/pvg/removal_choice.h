// The offer as a windowless model: the snapshots found, which of them are ticked (all at
// first), what the window says about them, and carrying out the user's decision. The window
// only shows this model and reports the decision; tests drive it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pvg/host.h"
#include "pvg/snapshot.h"

namespace knr::pvg {

enum class Decision { RemoveSelected, NotNow, DoNotAskAgain };

class RemovalChoice {
public:
    explicit RemovalChoice(std::vector<Snapshot> snapshots);

    size_t Count() const { return snapshots_.size(); }
    const Snapshot& At(size_t row) const { return snapshots_[row]; }
    bool Checked(size_t row) const { return checked_[row]; }
    void SetChecked(size_t row, bool checked) { checked_[row] = checked; }

    // The cells of a row: "C:", the path, the local date and time, the description.
    static std::string DriveText(const Snapshot& snapshot);
    static std::string DateText(const Snapshot& snapshot);

    // Whether every snapshot may be removed by this process; where not, the window says why.
    bool AllRemovable() const;
    // Whether "remove selected" can do anything: a ticked snapshot that may be removed.
    bool CanRemoveSelected() const;

    // Carries out the decision and answers the module's answer. RemoveSelected removes each
    // ticked snapshot (deepest paths first), one log row per snapshot, and answers 1 when
    // any was removed, else 0. NotNow answers 0, DoNotAskAgain -2. Snapshots that this
    // process may not remove get a row saying so whatever the decision, as they still hold
    // what was shredded.
    int32_t Apply(Decision decision, const Host& host);

private:
    std::vector<Snapshot> snapshots_;
    std::vector<bool> checked_;
};

}  // namespace knr::pvg
