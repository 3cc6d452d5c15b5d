// "/setup".
#include "log/setup_command.h"

#include <cerrno>
#include <string>

#include "foundation/file_error_text.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "log/report_component.h"
#include "knr/abi/report.h"
#include "platform/dynamic_module.h"
#include "platform/folder_guard.h"
#include "platform/hive_file.h"
#include "platform/trusted_path.h"

namespace knr {

namespace {

// Why the module at path gives no component: the file's error, else the loader's text.
std::string LoadProblem(const std::string& path) {
    TextService& texts = TextService::Instance();
    const platform::DynamicModule module(path);
    // A module that loads but still gave no component is described with a fixed text, not a loader
    // error.
    if (module.IsLoaded()) return texts.Text("setup_no_component");
    // ENOEXEC means the file exists but is not a loadable module, so the loader's own text says
    // more than the errno text.
    if (module.ErrorNumber() != 0 && module.ErrorNumber() != ENOEXEC) {
        return FileErrorText([&texts](std::string_view key) { return texts.Text(key); }, module.ErrorNumber());
    }
    return module.ErrorText();
}

// The hive that registering changes, where it really lies.
std::string MachineHiveFile() {
    const std::string path = platform::MachineHivePath();
    const std::string real = platform::RealPath(path);
    // When the real path cannot be resolved, the hive is named by its plain path.
    return real.empty() ? path : real;
}

// Has the component at modulePath register itself, and says in words why it could not.
void RunSetup(ReportComponent& component, const std::string& modulePath) {
    const int32_t answer = component.Setup(0);
    // Success prints nothing; each failure below prints one message.
    if (answer == kReportOk) return;
    TextService& texts = TextService::Instance();
    switch (answer) {
        case kReportSetupNeedsRoot:
            PrintMessage(FormatText(texts.Text("setup_needs_root"), MachineHiveFile()));
            return;
        case kReportSetupNoModuleFile:
            PrintMessage(texts.Text("setup_no_module_file"));
            return;
        case kReportSetupUntrusted: {
            const platform::PathTrust trust = platform::CheckTrustedPath(modulePath);
            PrintMessage(
                FormatText(texts.Text("setup_module_untrusted"), trust.offender.empty() ? modulePath : trust.offender));
            return;
        }
        default: {
            // A negative answer of -N with N below 4096 is taken as error number N; any other
            // unknown answer is reported as EIO.
            const int error = answer < 0 && answer > -4096 ? -answer : EIO;
            PrintMessage(FormatText(texts.Text("setup_hive_failed"), MachineHiveFile(),
                                    FileErrorText([&texts](std::string_view key) { return texts.Text(key); }, error)));
        }
    }
}

// The registered module cannot be loaded: the module beside the program registers itself in
// its place, and the user hears what changed.
void RepairRegistration(const std::string& stale) {
    TextService& texts = TextService::Instance();
    // The problem is taken before anything changes so the message can say why the old entry
    // failed.
    const std::string problem = LoadProblem(stale);
    const std::string fallback = ReportComponent::DefaultModulePath();
    auto component = ReportComponent::CreateFromModule(fallback);
    // When the fallback cannot be created either, both paths are reported with their own reasons
    // and nothing is registered.
    if (!component) {
        PrintMessage(FormatText(texts.Text("setup_component_missing"), stale, problem));
        PrintMessage(FormatText(texts.Text("setup_component_missing"), fallback, LoadProblem(fallback)));
        return;
    }
    RunSetup(*component, fallback);
    // The registry is read again after setup: the entry counts as repaired only when it changed
    // and its module now gives a component.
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
    // A registered module that works is simply asked to register itself again.
    if (auto component = ReportComponent::CreateFromModule(registered)) {
        RunSetup(*component, registered);
    } else if (registered != ReportComponent::DefaultModulePath()) {
        RepairRegistration(registered);
    } else {
        PrintMessage(
            FormatText(TextService::Instance().Text("setup_component_missing"), registered, LoadProblem(registered)));
    }
    // Every path ends here, so the exit code does not tell success from failure.
    return -1;
}

}  // namespace knr
