// Registering the report component in the machine hive: the default value of
// "CLSID\{C6659361-...}\InprocServer32" names this module's file, so the program finds it
// wherever it is installed. Only root may change the machine hive.
#pragma once

#include <cstdint>
#include <string>

namespace knr::report {

// This module's file, resolved to an absolute path; empty when unknown.
std::string ModuleFile();

// Registers moduleFile. Answers kReportOk or one of the Setup failures of the report
// interface (a system error as its negative errno value); prints nothing, the program says it.
int32_t RegisterComponent(const std::string& moduleFile);

}  // namespace knr::report
