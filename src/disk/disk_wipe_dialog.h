// CKNRDiskShred: the dialog of "/w" and "/wk". It lists the drives with their sizes, offers
// the 13 methods with their descriptions and the operation boxes (free space, file slack,
// and the file-name table box, which stays hidden and only follows the free-space box), and
// on "Shred" shows for every marked drive what it really is (file system and mount point,
// with the honest sentence for copy-on-write file systems and solid-state drives), refuses a
// letter whose folder has nothing mounted, asks before anything is touched, and then runs
// the disk job. While the job's progress window exists, the dialog answers the workers'
// question for it (message 25000) through its own message sink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "disk/disk_wipe_dialog_view.h"
#include "disk/drive_list.h"

struct KnrMessageSink;

namespace knr::platform {
class MessageSink;
}

namespace knr::disk {

class CKNRDiskProgress;
class CKNRDiskShred;

// What the user chose, as the disk job takes it.
struct DiskJobChoice {
    std::vector<char> letters;  // the marked rows, in list order
    int32_t algorithm = 0;
    bool freeSpace = false;
    bool slack = false;
    bool fileTable = false;
};

// Runs the disk job for the dialog (the dialog road's OK handler).
using DiskJobRunner = std::function<void(CKNRDiskShred& dialog, const DiskJobChoice& choice)>;

// The question before a wipe, or why it is refused.
struct WipeQuestion {
    bool refused = false;
    std::string text;
};
WipeQuestion BuildWipeQuestion(const std::vector<const DriveRow*>& chosen, const DiskJobChoice& choice,
                               int32_t languageIndex);

class CKNRDiskShred {
public:
    CKNRDiskShred(DiskWipeDialogView& view, int32_t languageIndex, DiskJobRunner runner);
    ~CKNRDiskShred();
    CKNRDiskShred(const CKNRDiskShred&) = delete;
    CKNRDiskShred& operator=(const CKNRDiskShred&) = delete;

    // Fills the window; the drives come from table (the machine's drive table by default).
    void OnInitDialog();
    void OnInitDialog(const platform::DriveTable& table);

    const std::vector<DriveRow>& Rows() const { return rows_; }
    void SetRowChecked(size_t row, bool checked);
    void OnMethodChanged(int32_t index);
    void OnFreeSpaceClicked(bool ticked);
    void OnSlackClicked(bool ticked) { slack_ = ticked; }
    void OnFileTableClicked(bool ticked) { fileTable_ = ticked; }
    // "Shred": without a marked drive or a chosen operation nothing happens; else the
    // question, then the job.
    void OnOK();
    void OnCancel();

    // The answer to message 25000: the progress window's handle once it exists, 0 while it
    // does not exist yet, -1 while no progress is registered.
    intptr_t GetProgressWindow() const;
    // The dialog's own handle, which the workers ask for the progress window.
    KnrMessageSink* WindowHandle();
    void RegisterProgress(CKNRDiskProgress* progress) { progress_ = progress; }

    DiskWipeDialogView& View() { return view_; }
    int32_t LanguageIndex() const { return languageIndex_; }
    int32_t Algorithm() const { return algorithm_; }
    bool MethodListEnabled() const { return methodListEnabled_; }
    bool FileTableTicked() const { return fileTable_; }

private:
    std::string Text(std::string_view key) const;
    void FillTexts();
    void FillMethods();

    DiskWipeDialogView& view_;
    const int32_t languageIndex_;
    DiskJobRunner runner_;
    std::vector<DriveRow> rows_;
    int32_t algorithm_ = 0;
    bool methodListEnabled_ = true;
    bool free_ = true;
    bool slack_ = true;
    bool fileTable_ = false;
    bool rememberedFileTable_ = true;
    CKNRDiskProgress* progress_ = nullptr;
    std::unique_ptr<platform::MessageSink> sink_;
};

}  // namespace knr::disk
