// The report component as the log uses it: the module registered for the component's class
// id in the machine hive ("CLSID\{C6659361-...}\InprocServer32", default value), else
// "KNRReport.dll" beside the program, loaded and asked for the component's interface. Calls
// answer whether they worked; a failed call never stops the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "knr/abi/report.h"
#include "platform/dynamic_module.h"

namespace knr {

class ReportComponent {
public:
    // The component of the registered (or default) module; null when it cannot be created.
    static std::unique_ptr<ReportComponent> CreateRegistered();
    // The component of the module at path; null when it cannot be created.
    static std::unique_ptr<ReportComponent> CreateFromModule(const std::string& modulePath);
    // The registered module path, else the default beside the program.
    static std::string RegisteredModulePath();
    // The module beside the program, loaded when no module is registered.
    static std::string DefaultModulePath();

    ~ReportComponent();
    ReportComponent(const ReportComponent&) = delete;
    ReportComponent& operator=(const ReportComponent&) = delete;

    bool BeginReport(std::string_view productName, std::string_view programVersion);
    bool AddRecord(const ReportRecord& record);
    // Named values for the next record; false (and nothing kept) when the module does not
    // take them.
    bool SetRecordFields(const ReportRecordFields& fields);
    // The section reference; none when the call failed.
    std::optional<std::string> AddSection(std::string_view name);
    bool AddValue(std::string_view section, std::string_view type, std::string_view name, std::string_view value);
    bool SetValue(std::string_view group, std::string_view name, std::string_view value);
    bool SaveReport(std::string_view fileName);
    std::optional<std::string> MakeReportName(std::string_view path, std::string_view format);
    std::optional<std::string> GetOutputOption();
    // The answer of TestOutputOption; none when the call failed.
    std::optional<int32_t> TestOutputOption(std::string_view option);
    // The component's answer: kReportOk or one of the Setup failures of the report interface.
    int32_t Setup(int32_t flags);

private:
    ReportComponent(platform::DynamicModule module, IKnrReport* object, IKnrReport2* object2);
    std::optional<std::string> TakeText(int32_t status, char* text);

    platform::DynamicModule module_;
    IKnrReport* object_;
    IKnrReport2* object2_;  // the same object when it speaks the second interface, else null
};

}  // namespace knr
