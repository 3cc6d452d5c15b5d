// Tells the user on standard error about outside inputs the platform could not read (a
// settings file that is a FIFO, a mount table that is too large), once per file, in the
// current language: "<path> is not used: <reason>."
#pragma once

namespace knr {

// Installs the printer; call once the text service is ready. Problems met before are printed
// at once.
void InstallInputNoticePrinter();

}  // namespace knr
