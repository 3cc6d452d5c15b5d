// "/setup".
#include "log/setup_command.h"

#include <cerrno>

#include "foundation/file_error_text.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "log/report_component.h"
#include "platform/dynamic_module.h"

namespace knr {

namespace {

// Why the module at path gives no component: the file's error, else the loader's text.
std::string LoadProblem(const std::string& path) {
    TextService& texts = TextService::Instance();
    const platform::DynamicModule module(path);
    if (module.IsLoaded()) return texts.Text("setup_no_component");
    if (module.ErrorNumber() != 0 && module.ErrorNumber() != ENOEXEC) {
        return FileErrorText([&texts](std::string_view key) { return texts.Text(key); }, module.ErrorNumber());
    }
    return module.ErrorText();
}

// The registered module cannot be loaded: the module beside the program registers itself in
// its place, and the user hears what changed.
void RepairRegistration(const std::string& stale) {
    TextService& texts = TextService::Instance();
    const std::string problem = LoadProblem(stale);
    const std::string fallback = ReportComponent::DefaultModulePath();
    auto component = ReportComponent::CreateFromModule(fallback);
    if (!component) {
        PrintMessage(FormatText(texts.Text("setup_component_missing"), stale, problem));
        PrintMessage(FormatText(texts.Text("setup_component_missing"), fallback, LoadProblem(fallback)));
        return;
    }
    component->Setup(0);
    const std::string now = ReportComponent::RegisteredModulePath();
    if (now != stale && ReportComponent::CreateFromModule(now)) {
        PrintMessage(FormatText(texts.Text("setup_entry_repaired"), stale, problem, now));
    } else {
        PrintMessage(FormatText(texts.Text("setup_entry_not_repaired"), stale, problem, fallback));
    }
}

}  // namespace

int32_t SetupCommand() {
    const std::string registered = ReportComponent::RegisteredModulePath();
    if (auto component = ReportComponent::CreateFromModule(registered)) {
        component->Setup(0);
    } else if (registered != ReportComponent::DefaultModulePath()) {
        RepairRegistration(registered);
    } else {
        PrintMessage(FormatText(TextService::Instance().Text("setup_component_missing"), registered,
                                LoadProblem(registered)));
    }
    return -1;
}

}  // namespace knr
