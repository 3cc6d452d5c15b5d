// The XML companion of one operation log: header values, named sections of typed values,
// groups of plain values, and one record per log entry. Records are written to a temporary
// file as they arrive, so memory does not grow with their number; Save joins everything into
// the companion file, written beside it first and renamed into place.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "knr/abi/report.h"

namespace knr::report {

class XmlReport {
public:
    XmlReport();

    void Begin(std::string_view productName, std::string_view programVersion);
    // Status words are written in lower case ("successful", "failed"), whatever case they
    // come in; the fields set before are written beside the fixed attributes, then dropped.
    bool AddRecord(const ReportRecord& record);
    void SetRecordFields(ReportRecordFields fields) { fields_ = std::move(fields); }
    // The section's reference for AddValue.
    std::string AddSection(std::string_view name);
    bool AddValue(std::string_view section, std::string_view type, std::string_view name, std::string_view value);
    // Sets a value of a group (created when missing); an earlier value of the name is replaced.
    void SetValue(std::string_view group, std::string_view name, std::string_view value);
    bool Save(const std::string& fileName);

    int64_t RecordCount() const { return recordCount_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    pugi::xml_document head_;
    pugi::xml_node root_;
    std::unique_ptr<std::FILE, FileCloser> records_;
    int64_t recordCount_ = 0;
    int sectionCount_ = 0;
    bool recordsFailed_ = false;
    ReportRecordFields fields_;
};

}  // namespace knr::report
