// Runs one disk engine entry point in its own process, for tests that must kill a wipe
// halfway: knr_disk_driver free|slack|table LETTER ALGORITHM. Prints the result and exits 0
// when the engine answered, 2 on bad use, 3 when the module cannot be used.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "knr/abi/disk_engine.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s free|slack|table LETTER ALGORITHM\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(KNR_BIN_DIR) + "/KNRDiskShred.dll";
    void* module = ::dlopen(path.c_str(), RTLD_NOW);
    if (module == nullptr) return 3;
    const std::string what = argv[1];
    const char letter = argv[2][0];
    const int algorithm = std::atoi(argv[3]);
    int32_t result = 0;
    if (what == "free") {
        auto* fn = reinterpret_cast<decltype(&KNRWipeFreeDiskSpace)>(::dlsym(module, "KNRWipeFreeDiskSpace"));
        result = fn(letter, algorithm, 0, 0, 0, 0, 0, 1);
    } else if (what == "table") {
        auto* fn = reinterpret_cast<decltype(&KNRWipeFreeDiskSpaceSM)>(::dlsym(module, "KNRWipeFreeDiskSpaceSM"));
        result = fn(letter, algorithm, nullptr, 1);
    } else if (what == "slack") {
        auto* fn = reinterpret_cast<decltype(&KNRWipeFileSlack)>(::dlsym(module, "KNRWipeFileSlack"));
        const std::string root = std::string(1, letter) + ":\\";
        result = fn(root.c_str(), algorithm, 0, 0, 0, 0, 0, 0);
    } else {
        return 2;
    }
    std::printf("%d\n", result);
    ::dlclose(module);
    return 0;
}
