// Loading the report component's module and calling it.
#include "log/report_component.h"

#include "foundation/engine_module.h"
#include "foundation/settings_store.h"
#include "foundation/text_service.h"
#include "knr/abi/report.h"

namespace knr {

namespace {

// Copies the view into a std::string so the component gets a NUL-terminated string; the temporary
// lives until the end of the full expression, so its c_str() stays valid for the whole component
// call.
std::string Arg(std::string_view text) { return std::string(text); }

}  // namespace

std::string ReportComponent::RegisteredModulePath() {
    // A value that is found but empty counts as no registration and falls through to the default
    // beside the program.
    const TextRead registered = SettingsStore::ReadText(ReportServerKey(), "", true);
    if (registered.found && !registered.text.empty()) return registered.text;
    return DefaultModulePath();
}

std::string ReportComponent::DefaultModulePath() { return ProgramPath(false) + kReportModuleName; }

std::unique_ptr<ReportComponent> ReportComponent::CreateRegistered() {
    return CreateFromModule(RegisteredModulePath());
}

std::unique_ptr<ReportComponent> ReportComponent::CreateFromModule(const std::string& modulePath) {
    // The module is loaded here and later moved into the component, so it stays loaded as long as
    // the object it created; on any early return it goes out of scope with this function.
    platform::DynamicModule module(modulePath);
    ReportRefusedModule(modulePath, module, TextService::Exists());
    if (!module.IsLoaded()) return nullptr;
    // Without the factory export the module cannot give a component and null is answered.
    auto* create = reinterpret_cast<KnrCreateReportComponentFn*>(module.Symbol(kReportFactoryExport));
    if (!create) return nullptr;
    IKnrReport* object = nullptr;
    // The second interface is asked for first; a success means the same object also serves the
    // first interface, so one pointer is stored as both.
    if (create(kReportClassId, kReportInterfaceId2, &object) == kReportOk && object) {
        return std::unique_ptr<ReportComponent>(
            new ReportComponent(std::move(module), object, static_cast<IKnrReport2*>(object)));
    }
    // Reset because a failed create may have written to object; the fallback then asks for the
    // first interface only and object2_ stays null.
    object = nullptr;
    if (create(kReportClassId, kReportInterfaceId, &object) != kReportOk || !object) return nullptr;
    return std::unique_ptr<ReportComponent>(new ReportComponent(std::move(module), object, nullptr));
}

ReportComponent::ReportComponent(platform::DynamicModule module, IKnrReport* object, IKnrReport2* object2)
    : module_(std::move(module)), object_(object), object2_(object2) {}

// The object goes before its module is unloaded (member order unloads the module last).
ReportComponent::~ReportComponent() { object_->Release(); }

// Text handed out by the component is given back through its own FreeText even when the status
// reports failure, since the component allocated it; a value is answered only for success with
// non-null text.
std::optional<std::string> ReportComponent::TakeText(int32_t status, char* text) {
    std::optional<std::string> result;
    if (status == kReportOk && text) result = std::string(text);
    if (text) object_->FreeText(text);
    return result;
}

bool ReportComponent::BeginReport(std::string_view productName, std::string_view programVersion) {
    return object_->BeginReport(Arg(productName).c_str(), Arg(programVersion).c_str()) == kReportOk;
}

bool ReportComponent::AddRecord(const ReportRecord& r) {
    // Fields are passed in the order the component interface takes them, including the three
    // counters and the three extra strings.
    return object_->AddRecord(r.itemType.c_str(), r.path.c_str(), r.operationName.c_str(), r.drive.c_str(),
                              r.shredAlgorithm, r.status.c_str(), r.counterA, r.counterC, r.counterB,
                              r.extra[0].c_str(), r.extra[1].c_str(), r.extra[2].c_str()) == kReportOk;
}

// Without the second interface nothing is sent and false is answered.
bool ReportComponent::SetRecordFields(const ReportRecordFields& fields) {
    if (!object2_) return false;
    // The pointer arrays point into fields and are valid only while fields is unchanged, which
    // holds for the duration of this call.
    std::vector<const char*> names;
    std::vector<const char*> values;
    for (const auto& [name, value] : fields) {
        names.push_back(name.c_str());
        values.push_back(value.c_str());
    }
    return object2_->SetRecordFields(names.data(), values.data(), static_cast<int32_t>(fields.size())) == kReportOk;
}

std::optional<std::string> ReportComponent::AddSection(std::string_view name) {
    char* section = nullptr;
    const int32_t status = object_->AddSection(Arg(name).c_str(), &section);
    return TakeText(status, section);
}

bool ReportComponent::AddValue(std::string_view section, std::string_view type, std::string_view name,
                               std::string_view value) {
    return object_->AddValue(Arg(section).c_str(), Arg(type).c_str(), Arg(name).c_str(), Arg(value).c_str()) ==
           kReportOk;
}

bool ReportComponent::SetValue(std::string_view group, std::string_view name, std::string_view value) {
    return object_->SetValue(Arg(group).c_str(), Arg(name).c_str(), Arg(value).c_str()) == kReportOk;
}

bool ReportComponent::SaveReport(std::string_view fileName) {
    return object_->SaveReport(Arg(fileName).c_str()) == kReportOk;
}

std::optional<std::string> ReportComponent::MakeReportName(std::string_view path, std::string_view format) {
    char* name = nullptr;
    const int32_t status = object_->MakeReportName(Arg(path).c_str(), Arg(format).c_str(), &name);
    return TakeText(status, name);
}

std::optional<std::string> ReportComponent::GetOutputOption() {
    char* option = nullptr;
    const int32_t status = object_->GetOutputOption(&option);
    return TakeText(status, option);
}

std::optional<int32_t> ReportComponent::TestOutputOption(std::string_view option) {
    int32_t answer = 0;
    // answer is kept only when the call reports success; any other status gives no value.
    if (object_->TestOutputOption(Arg(option).c_str(), &answer) != kReportOk) return std::nullopt;
    return answer;
}

// Passes the component's status through unchanged; RunSetup in the setup command turns it into a
// message.
int32_t ReportComponent::Setup(int32_t flags) { return object_->Setup(flags); }

}  // namespace knr
