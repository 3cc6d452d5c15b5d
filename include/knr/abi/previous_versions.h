// The binary interface of the previous-versions module "KNRPVG.dll", the one declaration that
// the module and the program's previous-versions step both include: at the end of an
// interactive shred job it looks for the file-system snapshots (earlier versions) that may
// still hold what the job shredded, on the drives the job touched, and offers to remove them
// in a window owned by the job's progress window. The export catches everything: no
// exception leaves the module.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
// The module's file name and its export.
inline constexpr char kKnrPvgModuleName[] = "KNRPVG.dll";
inline constexpr char kKnrShowRemovePVGUIExport[] = "ShowRemovePVGUI";

extern "C" {
#endif

// The number of drive-letter slots handed to the module. The letters come in the order the
// job first used them; the slots after the last letter are 0. All 25 may be used, so the
// array is not necessarily terminated.
#define KNR_PVG_DRIVE_SLOTS 25

// Answers of "ShowRemovePVGUI".
enum KnrPvgAnswer {
    KNR_PVG_NOTHING = 0,      // nothing found, nothing removed, or the user chose "not now"
    KNR_PVG_REMOVED = 1,      // earlier versions were removed
    KNR_PVG_DO_NOT_ASK = -2,  // the user asked never to be offered this again
};

// Results of one snapshot, as its log row reports them.
enum KnrPvgRowResult {
    KNR_PVG_ROW_REMOVED = 1,        // removed; its blocks are free but not overwritten
    KNR_PVG_ROW_NO_PERMISSION = 2,  // not root and the file system does not let users remove
    KNR_PVG_ROW_FAILED = 3,         // the file system refused (systemError tells why)
    KNR_PVG_ROW_RECORD_KEPT = 4,    // removed, but the snapshot tool's record stayed behind
};

// What the module receives as its parent: the job's progress window, the job's language
// and the two services it needs from the program. Filled by the program; the module reads
// only the first `size` bytes, so fields may be added at the end.
typedef struct KnrPvgParent {
    uint32_t size;          // sizeof(KnrPvgParent) as the program was built
    void* window;           // the owner window (a QWidget*); null when the job has none
    int32_t languageIndex;  // the job's language for the texts below
    void* context;          // handed back to both callbacks
    // Writes the text of a catalog key (UTF-8, terminated, cut to size) into buffer and
    // answers its full length in bytes; 0 for an unknown key.
    size_t (*text)(void* context, const char* key, char* buffer, size_t size);
    // One log row for one snapshot: its path, a KnrPvgRowResult and an errno value or 0.
    void (*logRow)(void* context, const char* snapshotPath, int32_t result, int32_t systemError);
} KnrPvgParent;

// "ShowRemovePVGUI": parent, the job's shredding method, the drive letters (see above).
// Answers a KnrPvgAnswer; any value other than 1 and -2 means "nothing to do".
typedef int32_t KnrShowRemovePVGUIFn(KnrPvgParent* parent, int32_t algorithm, const char* driveLetters);

#ifdef __cplusplus
}
#endif
