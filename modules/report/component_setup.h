// Registering the report component in the machine hive: the default value of
// "CLSID\{C6659361-...}\InprocServer32" names this module's file, so the program finds it
// wherever it is installed. Only root may change the machine hive.
#pragma once

#include <string>

namespace knr::report {

// This module's file, resolved to an absolute path; empty when unknown.
std::string ModuleFile();

// Registers moduleFile. Answers 0, or an errno value (EPERM when not root) after printing a
// "Message: ..." line that says what went wrong.
int RegisterComponent(const std::string& moduleFile);

}  // namespace knr::report
