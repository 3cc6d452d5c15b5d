// CKNRMailWait: the small modeless window that tells the user an operation is being prepared
// (the disk wipe job and the trash dialog show it right before their work). The caller hands
// over texts it looked up already; an empty one is replaced by the fallback text. The window
// needs no care afterwards: it closes itself after 30 seconds or when another window becomes
// active, and frees itself. The windows install the presenter when a dialog command opens
// them; without one ShowWaitWindow does nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace knr {

struct WaitWindowTexts {
    std::string title;
    std::string message;
};

// How long the wait window stays at most.
inline constexpr std::chrono::milliseconds kWaitWindowLifetime{30000};

// The title and message the window shows: the given texts, each empty one replaced by its
// fallback ("mail_info_dlg_starting_mail_client_title", "mail_info_dlg_starting_mail_client")
// in languageIndex.
WaitWindowTexts WaitWindowTextsFor(const std::string& messageText, const std::string& titleText, int32_t languageIndex);

using WaitWindowPresenter = std::function<void(const WaitWindowTexts& texts)>;

// Installs the presenter (an empty one removes it).
void InstallWaitWindowPresenter(WaitWindowPresenter presenter);
// Main thread: shows the wait window with the texts (fallbacks for empty ones) and returns.
void ShowWaitWindow(const std::string& messageText, const std::string& titleText, int32_t languageIndex);

}  // namespace knr
