// The disk engine wrappers.
#include "disk/disk_engine.h"

#include <cstdio>
#include <string>

#include "foundation/engine_module.h"
#include "foundation/format_text.h"

namespace knr::disk {
namespace {

using FreeSpaceFn = int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using SlackFn = int32_t(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using FreeSpaceSmFn = int32_t(int32_t, int32_t, KnrMessageSink*, int32_t);
using SlackSmFn = int32_t(const char*, int32_t, KnrMessageSink*, int32_t);

void PrintMessage(const std::string& text) { std::printf("Message: %s\n", text.c_str()); }

// Loads the module and answers the export, printing the matching message when either is
// missing. withPath: the missing-module message names the path tried.
template <typename Fn>
Fn* Find(const EngineModule& module, const char* name, bool withPath) {
    if (!module.Loaded()) {
        const std::string text = std::string("Could not locate necessary dll '") + kDiskModuleName + "'";
        PrintMessage(withPath ? text + "\n" + module.Path() : text);
        return nullptr;
    }
    Fn* fn = module.Export<Fn>(name);
    if (fn == nullptr) PrintMessage(std::string("Could not locate necessary dll '") + kDiskModuleName + "' (" + name + ")");
    return fn;
}

std::string RootText(char letter) { return FormatText("%c:\\", letter); }

}  // namespace

int32_t WipeFreeDiskSpace(char letter, int32_t algorithm) {
    EngineModule module(kDiskModuleName, PathCleaning::CollapseAll);
    auto* fn = Find<FreeSpaceFn>(module, "KNRWipeFreeDiskSpace", true);
    return fn ? fn(static_cast<unsigned char>(letter), algorithm, 0, 0, 0, 0, 0, 1) : 0;
}

int32_t WipeFileSlack(char letter, int32_t algorithm) {
    EngineModule module(kDiskModuleName, PathCleaning::CollapseAll);
    auto* fn = Find<SlackFn>(module, "KNRWipeFileSlack", false);
    return fn ? fn(RootText(letter).c_str(), algorithm, 0, 0, 0, 0, 0, 0) : 0;
}

int32_t WipeFreeDiskSpaceSM(char letter, int32_t algorithm, KnrMessageSink* sink, int32_t fileTable) {
    EngineModule module(kDiskModuleName, PathCleaning::CollapseAll);
    auto* fn = Find<FreeSpaceSmFn>(module, "KNRWipeFreeDiskSpaceSM", false);
    return fn ? fn(static_cast<unsigned char>(letter), algorithm, sink, fileTable) : 0;
}

int32_t WipeFileSlackSM(char letter, int32_t algorithm, KnrMessageSink* sink) {
    EngineModule module(kDiskModuleName, PathCleaning::CollapseAll);
    auto* fn = Find<SlackSmFn>(module, "KNRWipeFileSlackSM", false);
    return fn ? fn(RootText(letter).c_str(), algorithm, sink, 0) : 0;
}

}  // namespace knr::disk
