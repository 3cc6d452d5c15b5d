// Every result code of the engine has a text in every catalog, and 1 (the log's success
// text) is never a failure code.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "knr/abi/shredding.h"

namespace {

// Reads key=value lines from the source tree's data/lang catalog. Empty lines, lines starting with
// '#' and lines without '=' are skipped, and the key is the text before the first '='. A missing
// file gives an empty set, which the caller's ASSERT_FALSE rejects.
std::set<std::string> KeysOf(const std::string& catalog) {
    std::ifstream in(std::string(KNR_SOURCE_DIR) + "/data/lang/" + catalog);
    std::set<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        if (!line.empty() && line[0] != '#' && equals != std::string::npos) keys.insert(line.substr(0, equals));
    }
    return keys;
}

TEST(ShredResultTexts, EveryFailureCodeHasATextInEveryCatalog) {
    const int32_t codes[] = {kKnrShredNotFound,        kKnrShredAccessDenied,
                             kKnrShredWriteFailed,     kKnrShredDiskFull,
                             kKnrShredSyncFailed,      kKnrShredVerifyFailed,
                             kKnrShredRenameFailed,    kKnrShredRemoveFailed,
                             kKnrShredAborted,         kKnrShredInUse,
                             kKnrShredWriteProtected,  kKnrShredProtectedRoot,
                             kKnrShredOtherFileSystem, kKnrShredSpecialFile,
                             kKnrShredBadMethod,       kKnrShredBadArgument,
                             kKnrShredReadFailed,      kKnrShredFolderNotEmpty,
                             kKnrShredInternalError,   kKnrShredCopyOnWrite,
                             kKnrShredHardLinked,      kKnrShredPartlyOverwritten,
                             kKnrShredSharedBlocks,    kKnrShredNotStarted};
    for (const char* catalog : {"enu.txt", "deu.txt"}) {
        const std::set<std::string> keys = KeysOf(catalog);
        ASSERT_FALSE(keys.empty()) << catalog;
        // The key for 0 is required on its own, because the loop below covers only codes that may
        // be neither 1 nor kKnrShredOk.
        EXPECT_TRUE(keys.count("error_shred0")) << catalog;
        for (int32_t code : codes) {
            EXPECT_NE(code, 1);
            EXPECT_NE(code, kKnrShredOk);
            // Each failure code needs a key made of "error_shred" and its decimal value; for
            // example, a code of 5 needs "error_shred5".
            EXPECT_TRUE(keys.count("error_shred" + std::to_string(code))) << catalog << ": " << code;
        }
    }
}

}  // namespace
