// The binary interface of the report component, the one declaration that the program and the
// component's module both include, with the record both sides speak of. The module exports KNRCreateReportComponent,
// which answers an object with the operations below for the component's class and interface identifiers. Texts are
// UTF-8; texts the component answers are allocated by it and given back through FreeText. Every operation answers 0 on
// success and a negative value on failure; none throws.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace knr {

inline constexpr char kReportClassId[] = "{C6659361-1625-4746-931C-36014B146679}";
inline constexpr char kReportInterfaceId[] = "{DBE0E8C4-1C61-41F3-B6A4-4E2F353D3D05}";
// The interface with named record values (IKnrReport2); a module that does not know it
// answers kReportNoSuchInterface and is used through the first interface.
inline constexpr char kReportInterfaceId2[] = "{7A4F2D1E-93B8-4C65-A0E1-5D2C8B9F3E74}";
inline constexpr char kReportFactoryExport[] = "KNRCreateReportComponent";
// The module's file name, beside the program unless registered elsewhere.
inline constexpr char kReportModuleName[] = "KNRReport.dll";

// The machine hive's key whose default value names the registered module.
inline std::string ReportServerKey() { return std::string("CLSID\\") + kReportClassId + "\\InprocServer32"; }

inline constexpr int32_t kReportOk = 0;
inline constexpr int32_t kReportFailed = -1;
inline constexpr int32_t kReportNoSuchClass = -2;
inline constexpr int32_t kReportNoSuchInterface = -3;
// Setup's failures: registering changes the machine hive, which needs root; the module's own
// file is unknown, or other users can change it; any other value below 0 is a system error
// of reading or writing the hive, as its negative errno value.
inline constexpr int32_t kReportSetupNeedsRoot = -1001;
inline constexpr int32_t kReportSetupNoModuleFile = -1002;
inline constexpr int32_t kReportSetupUntrusted = -1003;

// One record of the companion, in the order AddRecord takes its arguments.
struct ReportRecord {
    std::string itemType;
    std::string path;
    std::string operationName;
    std::string drive;
    int32_t shredAlgorithm = 0;
    std::string status;
    int32_t counterA = 0;
    int32_t counterC = 0;
    int32_t counterB = 0;
    std::string extra[3];
};

// Named values of one record (SetRecordFields), in their order.
using ReportRecordFields = std::vector<std::pair<std::string, std::string>>;

class IKnrReport {
public:
    virtual int32_t BeginReport(const char* productName, const char* programVersion) noexcept = 0;
    virtual int32_t AddRecord(const char* itemType, const char* path, const char* operationName, const char* drive,
                              int32_t shredAlgorithm, const char* status, int32_t counterA, int32_t counterC,
                              int32_t counterB, const char* extra1, const char* extra2,
                              const char* extra3) noexcept = 0;
    // *section receives the reference to hand to AddValue.
    virtual int32_t AddSection(const char* name, char** section) noexcept = 0;
    virtual int32_t AddValue(const char* section, const char* type, const char* name, const char* value) noexcept = 0;
    virtual int32_t SetValue(const char* group, const char* name, const char* value) noexcept = 0;
    virtual int32_t SaveReport(const char* fileName) noexcept = 0;
    virtual int32_t MakeReportName(const char* path, const char* format, char** name) noexcept = 0;
    virtual int32_t GetOutputOption(char** option) noexcept = 0;
    // *answer 0: derive the file name with MakeReportName.
    virtual int32_t TestOutputOption(const char* option, int32_t* answer) noexcept = 0;
    virtual int32_t Setup(int32_t flags) noexcept = 0;
    virtual void FreeText(char* text) noexcept = 0;
    // Ends the object; the module may be unloaded afterwards.
    virtual void Release() noexcept = 0;

protected:
    ~IKnrReport() = default;
};

class IKnrReport2 : public IKnrReport {
public:
    // Named values that the next AddRecord writes into its record beside the fixed
    // attributes; names[i] goes with values[i]. A later call replaces an earlier one.
    virtual int32_t SetRecordFields(const char* const* names, const char* const* values, int32_t count) noexcept = 0;

protected:
    ~IKnrReport2() = default;
};

extern "C" {
using KnrCreateReportComponentFn = int32_t(const char* classId, const char* interfaceId, IKnrReport** object);
}

}  // namespace knr
