// The trash dialog of "/r" and "/rk" as the dispatcher starts it, once a DialogSession has
// opened the windows. This header is free of Qt, so the dispatcher can include it.
#pragma once

namespace knr::ui {

// Shows the trash dialog modally; returns when it is closed (after the shred job and its
// summary, when the user shredded).
void RunRecycleBinDialog();

}  // namespace knr::ui
