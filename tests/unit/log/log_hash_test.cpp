/*
 * Tests sealing and checking of HTML logs. SealLogFile fills the block between the HASH markers
 * with a version mark, a caption and a 40-character digest. VerifyLogFile recomputes that digest
 * and answers whether the log still matches. The LogHashTest fixture writes each page into the
 * sandbox root, then seals or verifies it and reads the result back, so every case works only
 * through files. The cases cover the exact bytes sealing changes, which edits are found or
 * ignored, logs sealed in the older unmarked form, damaged or missing input, and the verdict
 * CheckLogCommand prints.
 */
#include "log/log_hash.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <random>

#include "log/check_log_command.h"
#include "log_fixture.h"

namespace knr {
namespace {

using test::ReadFile;
using test::WriteFile;

// A minimal page before sealing. Its hash line holds the caption and digest placeholders inside
// the block. The empty line after the report paragraph is what the empty-line cases below remove
// or join to.
constexpr const char* kUnsealed =
    "<html><body>\n"
    "<p>Report of 0123456789</p>\n"
    "\n"
    "<tr><td>/home/u/file-one.txt</td></tr>\n"
    "<p class=\"hash\"><!--HASH--><!--VAR_TEXT_HASH--> <!--VAR_HASH--><!--/HASH--></p>\n"
    "</body></html>\n";

// Only the first occurrence is replaced. When `from` is absent, a non-fatal failure naming it is
// recorded and the text comes back unchanged, so a case whose edit cannot apply fails loudly
// instead of quietly testing the sealed page.
std::string ReplaceFirst(std::string text, std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Sealing puts the digest directly before the closing marker, so this returns the 40 characters
// ending there. For example, with the marker at offset 300 it returns offsets 260 to 299. A marker
// in the first 40 characters gives an empty string.
std::string StoredDigest(const std::string& log) {
    const size_t close = log.find("<!--/HASH-->");
    return close >= 40 ? log.substr(close - 40, 40) : std::string();
}

class LogHashTest : public test::LogSandbox {
protected:
    // Seals the page in place, passing the same path plus "(1)" as the second path. The check
    // after sealing requires that no file of that name is left behind.
    std::string Sealed(const std::string& unsealed = kUnsealed) {
        const std::string path = (root_ / "sealed.html").string();
        WriteFile(path, unsealed);
        SealLogFile(path, path + "(1)", 0, texts_);
        EXPECT_FALSE(std::filesystem::exists(path + "(1)"));
        return ReadFile(path);
    }
    // Every call overwrites the same check.html, so each result depends only on the content given
    // in that call.
    bool Verifies(const std::string& content) {
        const std::string path = (root_ / "check.html").string();
        WriteFile(path, content);
        return VerifyLogFile(path);
    }
};

TEST_F(LogHashTest, SealFillsOnlyTheHashBlock) {
    const std::string sealed = Sealed();
    const std::string digest = StoredDigest(sealed);
    ASSERT_EQ(digest.size(), 40u);
    // Only digits and upper-case A to F are allowed. The lower-cased digest case below relies on
    // this to count as a change.
    for (const char c : digest) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << digest;
    // Sealing replaces the two placeholders and the space between them with the version mark, the
    // fixture caption "Hash: " and the digest. Every other byte of the page must stay identical.
    EXPECT_EQ(sealed, ReplaceFirst(kUnsealed, "<!--VAR_TEXT_HASH--> <!--VAR_HASH-->", "<!--HASH_V2-->Hash: " + digest));
}

// The placeholders also stand outside the block (a template's own text, a later line): they
// were digested as they stand, so sealing leaves them and the log still verifies.
TEST_F(LogHashTest, PlaceholdersOutsideTheBlockStayAsDigested) {
    const std::string outside = "<p><!--VAR_TEXT_HASH--> <!--VAR_HASH--></p>\n";
    const std::string unsealed = ReplaceFirst(kUnsealed, "</body>", outside + "</body>");
    // This copy stands on the hash line itself but before the opening marker. Keeping it checks
    // that only text between the markers is filled.
    const std::string sealed = Sealed(ReplaceFirst(unsealed, "<p class", "<!--VAR_HASH--><p class"));
    EXPECT_NE(sealed.find("<!--VAR_HASH--><p class"), std::string::npos);
    EXPECT_NE(sealed.find(outside), std::string::npos);
    EXPECT_TRUE(Verifies(sealed));
}

TEST_F(LogHashTest, ChangesOutsideTheBlockAreFoundAndOthersAreNot) {
    const std::string sealed = Sealed();
    const std::string digest = StoredDigest(sealed);
    // Lower-cases only the first letter A to F of the digest, giving a digest that differs in case
    // alone.
    std::string lowered = digest;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(std::tolower(c));
            break;
        }
    }
    // If the digest held no letter, nothing would have changed and the lower-case case below would
    // test nothing, so the test stops here.
    ASSERT_NE(lowered, digest);
    struct Change {
        const char* name;
        std::function<std::string(std::string)> apply;
        bool stillCorrect;
    };
    // Each case edits the sealed page and states whether verification must still pass. Edits to
    // either half of a line, lines added or deleted, the digest's case and the version mark must
    // be found. The caption text, empty lines and the style of line ends must not matter.
    const Change changes[] = {
        {"unchanged", [](std::string s) { return s; }, true},
        {"first half of a line", [](std::string s) { return ReplaceFirst(s, "Report", "Rxport"); }, false},
        {"second half of a line", [](std::string s) { return ReplaceFirst(s, "</td></tr>", "</td></tX>"); }, false},
        {"line after the hash line", [](std::string s) { return ReplaceFirst(s, "</html>", "</htm>"); }, false},
        {"non-empty line added", [](std::string s) { return ReplaceFirst(s, "<html><body>\n", "<html><body>\nx\n"); },
         false},
        {"line deleted", [](std::string s) { return ReplaceFirst(s, "<p>Report of 0123456789</p>\n", ""); }, false},
        {"digest in lower case", [&](std::string s) { return ReplaceFirst(s, digest, lowered); }, false},
        {"version mark removed", [](std::string s) { return ReplaceFirst(s, "<!--HASH_V2-->", ""); }, false},
        {"caption changed",
         [](std::string s) {
             // The caption is swapped for other text, including a multi-byte character, and the
             // log still verifies.
             return ReplaceFirst(s, "Hash:",
                                 "Pr\xC3\xBC"
                                 "fsumme:");
         },
         true},
        {"empty line added", [](std::string s) { return ReplaceFirst(s, "<html><body>\n", "<html><body>\n\n\n"); },
         true},
        {"empty line removed", [](std::string s) { return ReplaceFirst(s, "</p>\n\n", "</p>\n"); }, true},
        {"CR LF line ends",
         [](std::string s) {
             std::string out;
             // Every LF becomes CR LF, including the one ending the hash line, and the log must
             // still verify.
             for (const char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         },
         true},
    };
    // `apply` takes the page by value, so every case starts from the same sealed text.
    for (const Change& change : changes) EXPECT_EQ(Verifies(change.apply(sealed)), change.stillCorrect) << change.name;
}

TEST_F(LogHashTest, LogsSealedTheOldWayStillVerify) {
    // The fixture is read from the source tree named by KNR_SOURCE_DIR. The ASSERT that follows
    // stops the test when the file could not be read.
    const std::string old = ReadFile(std::string(KNR_SOURCE_DIR) + "/tests/unit/log/fixtures/old_sealed.html");
    ASSERT_FALSE(old.empty());
    EXPECT_TRUE(Verifies(old));
    // An edit in the first half of a line of the old log must still be found.
    EXPECT_FALSE(Verifies(ReplaceFirst(old, "Status", "Statu5")));
    // The old digest reads only the first half of each line; unmarked logs keep that rule.
    EXPECT_TRUE(Verifies(ReplaceFirst(old, "</tr></table>", "</tr></tablX>")));
}

TEST_F(LogHashTest, BadInputIsNeverCorrect) {
    // The fixed seed gives the same random bytes on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::string binary(70000, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    const std::string sealed = Sealed();
    // None of these may verify. They are an empty file, a page never sealed, a page cut in half, a
    // page cut five characters before the closing marker (inside the digest), random bytes alone,
    // random bytes ahead of a valid sealed log, a block too short for a digest, a digest with no
    // closing marker, and a single line of 17u << 20 = 17,825,792 bytes ahead of a valid sealed
    // log.
    const std::pair<const char*, std::string> files[] = {
        {"empty file", ""},
        {"unsealed", kUnsealed},
        {"truncated", sealed.substr(0, sealed.size() / 2)},
        {"cut inside the hash line", sealed.substr(0, sealed.find("<!--/HASH-->") - 5)},
        {"binary", binary},
        {"binary before a sealed log", binary + "\n" + sealed},
        {"block shorter than a digest", "<p><!--HASH-->ABC<!--/HASH--></p>\n"},
        {"opening marker only", "<p><!--HASH-->" + StoredDigest(sealed) + "</p>\n"},
        {"overlong line", std::string(17u << 20, 'a') + "\n" + sealed},
    };
    for (const auto& [name, content] : files) EXPECT_FALSE(Verifies(content)) << name;
    // A path that does not exist and a path that is a folder both give false, not an error.
    EXPECT_FALSE(VerifyLogFile((root_ / "missing.html").string()));
    EXPECT_FALSE(VerifyLogFile(root_.string()));
}

TEST_F(LogHashTest, SealingAFileThatIsNotThereChangesNothing) {
    const std::string path = (root_ / "gone.html").string();
    // Sealing a missing path must create neither the file nor its "(1)" companion.
    SealLogFile(path, path + "(1)", 0, texts_);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + "(1)"));
}

TEST_F(LogHashTest, CheckLogCommandPrintsTheVerdict) {
    const std::string sealed = Sealed();
    const std::pair<std::string, const char*> cases[] = {
        {sealed, "Message: Log unchanged\n"},
        {ReplaceFirst(sealed, "Report", "Rxport"), "Message: Log changed\n"},
    };
    for (const auto& [content, expected] : cases) {
        const std::string path = (root_ / "cmd.html").string();
        WriteFile(path, content);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        // CheckLogCommand returns -1 both for an unchanged and for a changed log. The verdict is
        // told only through the one message line written to `out`.
        EXPECT_EQ(CheckLogCommand(path, texts_, 0, out), -1);
        std::rewind(out);
        // The buffer starts zeroed and at most 255 bytes are read, so it stays NUL-terminated for
        // the string comparison.
        char line[256] = {};
        std::fread(line, 1, sizeof line - 1, out);
        std::fclose(out);
        EXPECT_STREQ(line, expected);
    }
}

}  // namespace
}  // namespace knr
