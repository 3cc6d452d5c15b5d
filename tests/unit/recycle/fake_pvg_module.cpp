// A stand-in for "KNRPVG.dll" whose answer a test forces: it answers $KNR_FAKE_PVG_ANSWER,
// writes the 25 drive-letter slots it received into $KNR_FAKE_PVG_RECORD, and reports one
// log row for "/snap/one" with the result in $KNR_FAKE_PVG_ROW (when set). Built without the
// export (KNR_FAKE_PVG_NO_EXPORT) it carries only the module's file name.
#include <cstdio>
#include <cstdlib>

#include "knr/abi/previous_versions.h"

#ifndef KNR_FAKE_PVG_NO_EXPORT
extern "C" __attribute__((visibility("default"))) int32_t ShowRemovePVGUI(KnrPvgParent* parent, int32_t,
                                                                          const char* driveLetters) {
    if (const char* record = std::getenv("KNR_FAKE_PVG_RECORD")) {
        if (std::FILE* out = std::fopen(record, "wb")) {
            std::fwrite(driveLetters, 1, KNR_PVG_DRIVE_SLOTS, out);
            std::fclose(out);
        }
    }
    if (const char* row = std::getenv("KNR_FAKE_PVG_ROW"))
        parent->logRow(parent->context, "/snap/one", std::atoi(row), 0);
    const char* answer = std::getenv("KNR_FAKE_PVG_ANSWER");
    return answer != nullptr ? std::atoi(answer) : 0;
}
#else
extern "C" __attribute__((visibility("default"))) int KNRPVGVersion() { return 1; }
#endif
