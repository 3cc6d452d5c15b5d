// The wait window's texts and its process-wide presenter.
#include "foundation/wait_window.h"

#include "foundation/text_service.h"

namespace knr {
namespace {

// A function-local static is built on first use, so a presenter installed before any show is never
// lost to initialization order.
WaitWindowPresenter& Presenter() {
    static WaitWindowPresenter presenter;
    return presenter;
}

}  // namespace

WaitWindowTexts WaitWindowTextsFor(const std::string& messageText, const std::string& titleText,
                                   int32_t languageIndex) {
    TextService& texts = TextService::Instance();
    WaitWindowTexts shown{titleText, messageText};
    // Fallbacks are looked up only for empty texts; TextIn reads language 0 for an index outside
    // the table.
    if (shown.title.empty()) shown.title = texts.TextIn(languageIndex, "mail_info_dlg_starting_mail_client_title");
    if (shown.message.empty()) shown.message = texts.TextIn(languageIndex, "mail_info_dlg_starting_mail_client");
    return shown;
}

void InstallWaitWindowPresenter(WaitWindowPresenter presenter) { Presenter() = std::move(presenter); }

void ShowWaitWindow(const std::string& messageText, const std::string& titleText, int32_t languageIndex) {
    // An empty std::function tests false, so with no presenter, or after an empty one was
    // installed, no text is looked up and nothing is shown.
    if (Presenter()) Presenter()(WaitWindowTextsFor(messageText, titleText, languageIndex));
}

}  // namespace knr
