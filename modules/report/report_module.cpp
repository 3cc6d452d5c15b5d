// The report component's module: the exported factory and the object behind the component's
// interface. Every operation catches everything, so no exception leaves the module.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "component_setup.h"
#include "knr/abi/report.h"
#include "report_names.h"
#include "xml_report.h"

namespace knr::report {

namespace {

// A null pointer becomes empty text, so every entry point accepts null strings.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Copies the text with its terminator into malloc'd memory, which the caller gives back through
// FreeText's free; null when the allocation fails.
char* CopyOut(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Runs body, answering kReportFailed for anything it throws.
template <typename Body>
int32_t Guarded(Body&& body) noexcept {
    // Catching everything, bad_alloc included, keeps a throw from leaving a noexcept entry point.
    try {
        return body();
    } catch (...) {
        return kReportFailed;
    }
}

// Owns one XmlReport that every call builds on; made by the exported factory with new and ended
// only by Release.
class ReportObject final : public IKnrReport2 {
public:
    int32_t BeginReport(const char* productName, const char* programVersion) noexcept override {
        return Guarded([&] {
            report_.Begin(Text(productName), Text(programVersion));
            return kReportOk;
        });
    }

    int32_t AddRecord(const char* itemType, const char* path, const char* operationName, const char* drive,
                      int32_t shredAlgorithm, const char* status, int32_t counterA, int32_t counterC, int32_t counterB,
                      const char* extra1, const char* extra2, const char* extra3) noexcept override {
        return Guarded([&] {
            // Built positionally, so the arguments must follow ReportRecord's member order:
            // counterC is passed before counterB, and the three extras form one group.
            const ReportRecord record{Text(itemType),
                                      Text(path),
                                      Text(operationName),
                                      Text(drive),
                                      shredAlgorithm,
                                      Text(status),
                                      counterA,
                                      counterC,
                                      counterB,
                                      {Text(extra1), Text(extra2), Text(extra3)}};
            return report_.AddRecord(record) ? kReportOk : kReportFailed;
        });
    }

    int32_t SetRecordFields(const char* const* names, const char* const* values, int32_t count) noexcept override {
        return Guarded([&] {
            ReportRecordFields fields;
            // Null arrays or a count of zero or less give an empty list that still replaces the
            // earlier fields; a count of 2 adds two name/value pairs in order, with a null element
            // as empty text.
            for (int32_t i = 0; i < count && names && values; ++i) fields.emplace_back(Text(names[i]), Text(values[i]));
            report_.SetRecordFields(std::move(fields));
            return kReportOk;
        });
    }

    int32_t AddSection(const char* name, char** section) noexcept override {
        // On success *section holds a malloc'd copy that the caller frees with FreeText.
        return Guarded([&] { return Answer(report_.AddSection(Text(name)), section); });
    }

    int32_t AddValue(const char* section, const char* type, const char* name, const char* value) noexcept override {
        return Guarded([&] {
            return report_.AddValue(Text(section), Text(type), Text(name), Text(value)) ? kReportOk : kReportFailed;
        });
    }

    int32_t SetValue(const char* group, const char* name, const char* value) noexcept override {
        return Guarded([&] {
            report_.SetValue(Text(group), Text(name), Text(value));
            return kReportOk;
        });
    }

    int32_t SaveReport(const char* fileName) noexcept override {
        // A null file name reaches Save as empty text; a false from Save answers kReportFailed.
        return Guarded([&] { return report_.Save(Text(fileName)) ? kReportOk : kReportFailed; });
    }

    int32_t MakeReportName(const char* path, const char* format, char** name) noexcept override {
        return Guarded([&] { return Answer(report::MakeReportName(Text(path), Text(format)), name); });
    }

    int32_t GetOutputOption(char** option) noexcept override {
        return Guarded([&] { return Answer(OutputOption(), option); });
    }

    int32_t TestOutputOption(const char* option, int32_t* answer) noexcept override {
        // Not guarded: a null answer pointer fails at once, and nothing is written.
        if (!answer) return kReportFailed;
        *answer = report::TestOutputOption(Text(option));
        return kReportOk;
    }

    // The argument is not used; this module's own file is registered, and RegisterComponent's
    // codes, negative errno values included, pass through unchanged.
    int32_t Setup(int32_t) noexcept override {
        return Guarded([&] { return RegisterComponent(ModuleFile()); });
    }

    // free does nothing with null, so a null text is accepted.
    void FreeText(char* text) noexcept override { std::free(text); }

    // Destroys the object, so no call may follow on it.
    void Release() noexcept override { delete this; }

private:
    // A null out fails without copying; a failed allocation leaves *out null and answers
    // kReportFailed.
    static int32_t Answer(const std::string& text, char** out) {
        if (!out) return kReportFailed;
        *out = CopyOut(text);
        return *out ? kReportOk : kReportFailed;
    }

    XmlReport report_;
};

}  // namespace

}  // namespace knr::report

// Exported unmangled with default visibility, so the shared object can be searched for it by name.
extern "C" __attribute__((visibility("default"))) int32_t KNRCreateReportComponent(const char* classId,
                                                                                   const char* interfaceId,
                                                                                   knr::IKnrReport** object) {
    if (!object) return knr::kReportFailed;
    *object = nullptr;
    // With *object already cleared, every refusal below leaves the caller nothing to release.
    if (!classId || std::strcmp(classId, knr::kReportClassId) != 0) return knr::kReportNoSuchClass;
    // Either interface id is served by the same object.
    if (!interfaceId || (std::strcmp(interfaceId, knr::kReportInterfaceId) != 0 &&
                         std::strcmp(interfaceId, knr::kReportInterfaceId2) != 0)) {
        return knr::kReportNoSuchInterface;
    }
    *object = new (std::nothrow) knr::report::ReportObject;
    // The nothrow new gives null when allocation fails, and that is answered as kReportFailed.
    return *object ? knr::kReportOk : knr::kReportFailed;
}
