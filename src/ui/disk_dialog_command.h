// The disk wipe dialog of "/w" and "/wk", behind a header free of Qt so the dispatcher can
// include it. The dialog session must be open.
#pragma once

#include <cstdint>

namespace knr::ui {

// Runs the disk wipe dialog modally; returns when it is closed, after a wipe or without one.
void RunDiskWipeDialogWindow(int32_t languageIndex);

}  // namespace knr::ui
