// Drawing the console wipe progress line.
#include "disk/console_wipe_progress.h"

#include <algorithm>

#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "job/console_view.h"
#include "platform/message_sink.h"

namespace knr::disk {

// Disk and slack counts add into the same total and done sums, while a speed message replaces the
// last speed. Any other kind changes nothing and asks for no redraw.
bool WipeProgressLine::Apply(const DiskMessage& message) {
    switch (message.kind) {
        case DiskMessageKind::DiskTotalFiles:
        case DiskMessageKind::SlackTotalFiles:
            total_ += message.count;
            break;
        case DiskMessageKind::DiskCurrentFiles:
        case DiskMessageKind::SlackProgress:
            done_ += message.count;
            break;
        case DiskMessageKind::FreeSpaceSpeed:
            kibPerSecond_ = message.value;
            break;
        default:
            return false;
    }
    const int32_t percent = Percent();
    // A redraw is asked for only when the whole percent changes or a new speed arrives. With a
    // total of 400, done 3 and then 4 gives 0% and then 1%.
    if (percent == lastPercent_ && message.kind != DiskMessageKind::FreeSpaceSpeed) return false;
    lastPercent_ = percent;
    return true;
}

// Integer percent capped at 100, because done can pass total; it stays 0 until a total is known.
int32_t WipeProgressLine::Percent() const {
    if (total_ <= 0) return 0;
    return static_cast<int32_t>(std::min<int64_t>(100, done_ * 100 / total_));
}

std::string WipeProgressLine::Render(int32_t width) const {
    const std::string tail = kibPerSecond_ > 0 ? FormatText(" %3d%% %8.1f MB/s", Percent(), MegabytesPerSecond())
                                               : FormatText(" %3d%%", Percent());
    // One column is kept free. At width 16 with the tail " 42%" (5 characters) the bar would be 10
    // wide, so only the tail is shown.
    const int32_t barWidth = width - static_cast<int32_t>(tail.size()) - 1;
    if (barWidth <= 10) return tail;
    const std::string bar = ConsoleView::BuildBar(barWidth, Percent());
    // When BuildBar gives nothing, blanks of the bar's width keep the tail in the same column.
    return (bar.empty() ? std::string(static_cast<size_t>(barWidth), ' ') : bar) + tail;
}

void WipeProgressLine::Reset() { *this = WipeProgressLine(); }

// A total of at least 1 makes Percent answer 100 even when no total ever arrived.
void WipeProgressLine::Complete() {
    if (total_ <= 0) total_ = 1;
    done_ = total_;
}

ConsoleWipeProgress::ConsoleWipeProgress(std::function<void(const DiskMessage&)> onNotice)
    : console_(ConsoleView::Instance()) {
    sink_ = std::make_shared<platform::MessageSink>(
        [this, onNotice = std::move(onNotice)](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
            const DiskMessage decoded = DecodeDiskMessage(message, w, l);
            // A restored-reserve notice first ends the drawn line, so the notice prints on its own
            // line; the next Draw starts the progress line again.
            if (decoded.kind == DiskMessageKind::ReserveRestored && onNotice) {
                if (drawn_) console_.EndLine();
                drawn_ = false;
                onNotice(decoded);
            } else if (line_.Apply(decoded)) {
                Draw();
            }
            return 0;
        },
        platform::SinkDelivery::Inline);
    registration_ = std::make_unique<platform::NamedSinkRegistration>(kKnrDiskProgressSinkName, sink_);
}

ConsoleWipeProgress::~ConsoleWipeProgress() { StopListening(); }

void ConsoleWipeProgress::Draw() {
    if (console_.Width() <= 0) return;
    console_.RedrawLine(line_.Render(console_.Width()));
    drawn_ = true;
}

// Runs only once, since the registration is dropped on the first call. The name is unregistered
// before the sink closes, and a drawn line is ended so later output starts on a fresh line.
void ConsoleWipeProgress::StopListening() {
    if (!registration_) return;
    registration_.reset();
    sink_->Close();
    if (drawn_) console_.EndLine();
}

// On success the line is forced to 100% and drawn before listening stops. The reason is the
// catalog text of resultKey formatted with the result, or the bare number when the catalog has
// none; a failure is also reported through PrintFailure.
void ConsoleWipeProgress::Finish(int32_t result, std::string_view operation, std::string_view resultKey) {
    const bool done = result == kWipeDone;
    if (done) {
        line_.Complete();
        Draw();
    }
    StopListening();
    std::string reason = TextService::Instance().Text(FormatText(resultKey, result));
    if (reason.empty()) reason = FormatText("%d", result);
    console_.PrintResultLine(ConsoleView::ResultSentence(operation, reason), done);
    if (!done) console_.PrintFailure(operation, reason);
}

}  // namespace knr::disk
