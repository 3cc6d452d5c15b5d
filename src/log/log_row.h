// One row of the report: the row template filled for one entry, the message chosen by the
// entry's kind, step and result, and the texts the report component receives for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "log/entry_outcome.h"
#include "log/operation_log.h"

namespace knr {

struct RowInput {
    LogKind kind = LogKind::ShredFiles;
    int32_t result = 0;
    std::string_view sourcePath;
    std::string_view destination;
    int32_t detail = 0;
    uint32_t systemError = 0;
    const EntryFacts* facts = nullptr;  // null: the row's figure cells show a dash
    int32_t shredAlgorithm = 0;
};

struct RowOutcome {
    std::string row;  // not yet passed through EscapeForHtml
    bool success = false;
    std::string itemType;       // "file" or "operation"
    std::string operationName;  // "File Shredding", "Recycle Bin", "Free Disk Space", ...
    std::string statusWord;     // "Successful" or "failed"
    EntryOutcome outcome = EntryOutcome::Failed;
    std::string message;  // the row's message as plain text
};

// The text of a catalog key under the log's language.
using TextLookup = std::function<std::string(std::string_view key)>;

// A source path as the row shows it: doubled "/" made single unless it is a network path
// (starting with "//").
std::string RowSourcePath(std::string_view sourcePath);

// The system's message for an errno value, white space trimmed.
std::string SystemErrorText(uint32_t error);

// A byte count with its digits grouped in threes by narrow no-break spaces.
std::string GroupedNumber(uint64_t value);

// Fills the row template for one entry. imageFolder is the template folder as written into
// src attributes.
RowOutcome BuildRow(const std::string& rowTemplate, const std::string& imageFolder, const RowInput& input,
                    const TextLookup& text);

}  // namespace knr
