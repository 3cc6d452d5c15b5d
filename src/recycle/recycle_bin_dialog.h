// The logic of the trash dialog CKNRRBContents: at its start the wait window, the trash read
// (every item of every trash folder of the user, all marked, the totals counted) while the
// wait window shows, the texts, the method buttons for the preset method and "HideQuickShred";
// then the totals line kept up to date as boxes change, select-all setting every box like the
// first row's, and OK handing the marked items to the shred job. The window is a
// RecycleBinDialogView; this class runs without any display.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "recycle/recycle_bin_contents.h"
#include "recycle/recycle_bin_dialog_view.h"
#include "recycle/recycle_bin_job.h"

namespace knr {

class RecycleBinDialog {
public:
    using Loader = std::function<RecycleBinContents()>;

    // loader reads the trash; without one, the user's trash on the machine's drives. Texts
    // are looked up in languageIndex.
    RecycleBinDialog(RecycleBinDialogView& view, int32_t languageIndex, Loader loader = {});

    void OnInitDialog();
    // The user set or cleared a row's box.
    void OnRowMarked(size_t row, bool marked);
    // The select-all key: every box like the first row's.
    void OnSelectAll();
    // The shred button: with no row marked nothing happens; otherwise the dialog hides, the
    // job runs with its progress window and summary, and the dialog ends.
    void OnOk();

    RecycleBinContents& Contents() { return contents_; }
    // What the job did; none before OK started one.
    const std::optional<RecycleBinJobOutcome>& Outcome() const { return outcome_; }

private:
    std::string Text(std::string_view key) const;
    void ShowTexts();
    void ShowMethods();
    void ShowTotals();

    RecycleBinDialogView& view_;
    int32_t languageIndex_;
    Loader loader_;
    RecycleBinContents contents_{std::vector<RecycleItem>{}};
    int32_t preset_ = 0;
    std::optional<RecycleBinJobOutcome> outcome_;
};

}  // namespace knr
