// Calls into the disk engine "KNRDiskShred.dll": each call finds and loads the module,
// calls one entry point and unloads it. A missing module or entry point prints its
// "Message: ..." line and answers 0, which the jobs log like any other result. A letter the
// engine refuses because nothing is mounted at its folder is explained on standard error.
#pragma once

#include <cstdint>

#include "knr/abi/disk_engine.h"

namespace knr::disk {

// Free space of the drive letter (letter, algorithm, 0, 0, 0, 0, 0, 1).
int32_t WipeFreeDiskSpace(char letter, int32_t algorithm);
// File slack of the drive whose root is "%c:\" of the letter.
int32_t WipeFileSlack(char letter, int32_t algorithm);
// The variants that report to a progress sink; fileTable 1 also wipes the file-name table.
int32_t WipeFreeDiskSpaceSM(char letter, int32_t algorithm, KnrMessageSink* sink, int32_t fileTable);
int32_t WipeFileSlackSM(char letter, int32_t algorithm, KnrMessageSink* sink);

}  // namespace knr::disk
