// The shred dialog of the dialog commands, behind a header free of Qt so the dispatcher can
// include it. The dialog session must be open.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace knr::ui {

// Runs the shred dialog modally with the command line's items (item 0 the program); returns
// when it is closed, after a shred or without one.
void RunShredDialogWindow(int32_t languageIndex, int32_t creatorValue, std::span<const std::string> items);

}  // namespace knr::ui
