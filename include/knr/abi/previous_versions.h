// The binary interface of the previous-versions module "KNRPVG.dll", the one declaration that
// the module and the program's previous-versions step both include. The module offers to
// remove the earlier versions (file-system snapshots) that the system keeps of the drives
// on which a job has shredded files.
#pragma once

#include <cstdint>

inline constexpr char kKnrPreviousVersionsModuleName[] = "KNRPVG.dll";
inline constexpr char kKnrShowRemovePVGUIExport[] = "ShowRemovePVGUI";

// Slots of the drive letter array: each letter once, in the order of first use, the slots
// after the last letter zero.
inline constexpr int kKnrPreviousVersionsDriveSlots = 25;

// Answers of ShowRemovePVGUI; any other value means there was nothing to do.
inline constexpr int32_t kKnrPreviousVersionsRemoved = 1;
inline constexpr int32_t kKnrPreviousVersionsDoNotOfferAgain = -2;

extern "C" {

// parent: the job's progress window (opaque, may be null), owner of the module's window.
// algorithm: the job's method number. driveLetters: kKnrPreviousVersionsDriveSlots letters.
typedef int32_t KnrShowRemovePVGUIFn(void* parent, int32_t algorithm, const char* driveLetters);

}  // extern "C"
