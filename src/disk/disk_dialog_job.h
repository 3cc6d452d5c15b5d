// The disk job of the dialog road: what "Shred" in the disk wipe dialog starts once the user
// has confirmed. It hides the dialog, shows the wait window, writes an operation log of kind
// DiskWipe (which shows the summary at its end), starts one worker per chosen drive and runs
// the progress window modally until every drive has reported, then ends the dialog.
#pragma once

namespace knr::disk {

class CKNRDiskShred;
class DiskProgressWindow;
struct DiskJobChoice;

void RunDiskDialogJob(CKNRDiskShred& dialog, const DiskJobChoice& choice, DiskProgressWindow& window);

}  // namespace knr::disk
