// The report as a document to keep: exact names, true counts, and a seal that a one-byte
// edit breaks and that a signature protects against recomputation.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>

#include "text/strings.h"
#include "log/log_hash.h"
#include "log/log_signature.h"
#include "log/visible_name.h"
#include "log_fixture.h"

namespace knr {
namespace {

using test::ReadFile;
using test::WriteFile;

// Reads a name back from the page: escapes in marked spans and the five HTML entities.
std::string DecodeVisibleName(std::string_view html) {
    // Walks the page left to right: a marked span is replaced by the byte its escape code stands
    // for and then skipped whole, an entity becomes its one character, and any other byte is
    // copied as it is.
    const std::string_view open = "<span class=\"esc\">";
    std::string out;
    for (size_t i = 0; i < html.size();) {
        if (html.substr(i).starts_with(open)) {
            const size_t end = html.find("</span>", i);
            const std::string code(html.substr(i + open.size(), end - i - open.size()));
            if (code == "\\t")
                out += '\t';
            else if (code == "\\n")
                out += '\n';
            else if (code == "\\r")
                out += '\r';
            else if (code.starts_with("\\x"))
                out += static_cast<char>(std::stoi(code.substr(2), nullptr, 16));
            else if (code.starts_with("\\u"))
                out +=
                    CodePointsToUtf8(std::u32string(1, static_cast<char32_t>(std::stoi(code.substr(2), nullptr, 16))));
            // Seven is the length of "</span>", so the scan resumes just after the span.
            i = end + 7;
            continue;
        }
        bool entity = false;
        // Entities are tried only where no span starts, so "&amp;" in the page gives back a single
        // '&'.
        for (const auto& [text, c] :
             {std::pair<std::string_view, char>{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
            if (html.substr(i).starts_with(text)) {
                out += c;
                i += text.size();
                entity = true;
                break;
            }
        }
        // A byte that starts neither a span nor an entity passes through unchanged. This is how
        // bytes at or above 0x80 that the page shows as they are get back byte for byte.
        if (!entity) out += html[i++];
    }
    return out;
}

// Every name must decode back to exactly its own bytes. The page may hold no byte below 0x20 and
// no 0x7F, so tabs, line breaks, NUL, ESC and DEL may appear only as escapes.
TEST(VisibleName, EveryNameReadsBackByteForByte) {
    // The NUL name is built with an explicit length of 12 so the bytes after the NUL stay in the
    // string. It is split into two literals because 'e' is a hex digit and would otherwise join
    // the \x1B escape.
    const std::string names[] = {
        "/home/u/two  spaces   three.txt",
        " leading and trailing ",
        "tab\there\tand\ttab",
        "line\nbreak\r\nend",
        std::string("nul\0and\x1B"
                    "esc\x7F",
                    12),
        "latin1 \xFC\xE4 broken \xC3",
        "overlong \xC0\xAF and surrogate \xED\xA0\x80",
        "c1 \xC2\x85 next line, gr\xC3\xBCn, <b>&amp;\"",
        "back\\slash",
    };
    for (const std::string& name : names) {
        const std::string html = VisibleNameHtml(name);
        EXPECT_EQ(DecodeVisibleName(html), name) << html;
        for (const unsigned char c : html) {
            EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "raw control byte in " << html;
        }
    }
    // One exact output pins the markup: a tab becomes a span of class esc holding backslash and t.
    EXPECT_EQ(VisibleNameHtml("a\tb"), "a<span class=\"esc\">\\t</span>b");
}

// Builds on the log sandbox with helpers that add a counts line to the template, install a signing
// key, write a small finished log, and damage or rehash a written page.
class ReportTest : public test::LogSandbox {
protected:
    // The four markers are filled in the order shredded, failed, skipped, not started. For the
    // counts test that reads back as 2/2/2/1.
    void AddCountsLine() {
        WriteFile(TemplateFolder() / "logfile.html",
                  std::string(test::kFixtureTemplate) +
                      "<p>Counts: <!--VAR_COUNT_SHREDDED-->/<!--VAR_COUNT_FAILED-->/<!--VAR_COUNT_SKIPPED-->/"
                      "<!--VAR_COUNT_NOT_STARTED--></p>\n");
    }

    // Writes a fresh Ed25519 key into the sandbox and names it in the machine settings.
    std::string InstallKey() {
        // Only the private key goes to disk. The fingerprint is made from the raw public key, and
        // a signed page must later report that same fingerprint when checked.
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        const std::string path = (root_ / "signing.pem").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(file);
        unsigned char raw[32];
        size_t length = sizeof raw;
        EVP_PKEY_get_raw_public_key(key, raw, &length);
        EVP_PKEY_free(key);
        SetSettings(TemplateFolder(), LogFolder(), "\"LogSigningKey\"=\"" + path + "\"\n");
        return KeyFingerprint(std::string_view(reinterpret_cast<const char*>(raw), length));
    }

    // Writes a finished shred log with two entries, with result codes -100 and 3. The name "a
    // b.txt" is the text the forgery tests edit.
    std::string WriteLog(const std::string& name) {
        const std::string path = (root_ / name).string();
        auto log = MakeLog(LogKind::ShredFiles, -1, path);
        log->AddEntry(-100, "/home/u/a b.txt", "", 0, nullptr, 0);
        log->AddEntry(3, "/home/u/denied", "", 0, nullptr, 0);
        // The page is read only after Finish. The edit and check helpers all work on that finished
        // file.
        log->Finish();
        return path;
    }

    // Puts the SHA-1 of the edited page back into its hash block, as a forger would.
    static void Rehash(const std::string& path) {
        // A page holding the HASH_V2 marker is digested over full lines. Any other page is
        // digested over the first half of each line.
        std::string page = ReadFile(path);
        LogDigest digest(page.find("<!--HASH_V2-->") != std::string::npos ? DigestInput::FullLine
                                                                          : DigestInput::FirstHalf);
        // Lines are split on '\n' and any trailing '\r' is dropped before a line is fed, so a CRLF
        // page digests as if it had bare LF endings.
        for (size_t begin = 0; begin < page.size();) {
            size_t end = page.find('\n', begin);
            if (end == std::string::npos) end = page.size();
            std::string_view line(page.data() + begin, end - begin);
            if (line.ends_with('\r')) line.remove_suffix(1);
            digest.AddLine(line);
            begin = end + 1;
        }
        // The 40 characters just before the closing marker are the hex SHA-1, and they are
        // overwritten with the new digest.
        const size_t close = page.find(kHashClose);
        page.replace(close - 40, 40, digest.Finish());
        WriteFile(path, page);
    }

    // Replaces the byte at `at` with a different letter.
    static void EditByte(const std::string& path, size_t at) {
        std::string page = ReadFile(path);
        // 'x' becomes 'y' and any other byte becomes 'x', so the byte always changes.
        page[at] = page[at] == 'x' ? 'y' : 'x';
        WriteFile(path, page);
    }
};

// Seven results must fall into four separate counts. The page must show them in the added counts
// line and also in the template's summary and total lines (7 files in all).
TEST_F(ReportTest, CountsTellShreddedFailedSkippedAndNotStartedApart) {
    AddCountsLine();
    const std::string path = (root_ / "counts.html").string();
    auto log = MakeLog(LogKind::ShredFiles, -1, path);
    for (const int32_t result : {-100, -100, 3, 7, 11, 22, 99}) log->AddEntry(result, "/f", "", 0, nullptr, 0);
    log->Finish();
    EXPECT_EQ(log->Counts().shredded, 2);
    EXPECT_EQ(log->Counts().failed, 2);
    EXPECT_EQ(log->Counts().skipped, 2);
    EXPECT_EQ(log->Counts().notStarted, 1);
    const std::string html = ReadFile(path);
    EXPECT_NE(html.find("Counts: 2/2/2/1"), std::string::npos) << html;
    EXPECT_NE(html.find("Summary: 2 files shredded"), std::string::npos);
    EXPECT_NE(html.find("Count: Files: 7 files"), std::string::npos);
}

// A signed page must check as intact and name the installed key, must not embed the private key,
// and must check as changed after any one-byte edit.
TEST_F(ReportTest, SignedLogIsIntactUntilAnyByteChangesAndRehashingDoesNotHelp) {
    const std::string fingerprint = InstallKey();
    const std::string path = WriteLog("signed.html");
    const LogCheck check = CheckLogFile(path);
    ASSERT_EQ(check.verdict, LogCheck::Verdict::IntactSigned);
    EXPECT_EQ(check.fingerprint, fingerprint);
    EXPECT_EQ(ReadFile(path).find("BEGIN PRIVATE KEY"), std::string::npos);

    // Every byte outside the hash block counts.
    const std::string original = ReadFile(path);
    // Bytes inside the hash block are skipped because they hold the digest itself. Line-break
    // bytes are also left out of the sweep.
    const size_t blockBegin = original.find(kHashOpen) + kHashOpen.size();
    const size_t blockEnd = original.find(kHashClose);
    for (size_t at = 0; at < original.size(); ++at) {
        if ((at >= blockBegin && at < blockEnd) || original[at] == '\n' || original[at] == '\r') continue;
        EditByte(path, at);
        ASSERT_EQ(CheckLogFile(path).verdict, LogCheck::Verdict::Changed) << "byte " << at;
        // Restoring the original after each edit keeps every edit single, so each failure points
        // to exactly one offset.
        WriteFile(path, original);
    }

    // Here the SHA-1 block is made to agree with the edited text, so only the signature can still
    // expose the change. VerifyLogFile must reject the page as well.
    EditByte(path, original.find("a b.txt"));
    Rehash(path);
    EXPECT_EQ(CheckLogFile(path).verdict, LogCheck::Verdict::Changed);
    EXPECT_FALSE(VerifyLogFile(path));
}

// Without a key an edit is still caught, but after a rehash the page reads as intact again.
TEST_F(ReportTest, UnsignedLogOnlyShowsDamageNotForgery) {
    const std::string path = WriteLog("unsigned.html");
    EXPECT_EQ(CheckLogFile(path).verdict, LogCheck::Verdict::IntactUnsigned);
    EditByte(path, ReadFile(path).find("a b.txt"));
    EXPECT_EQ(CheckLogFile(path).verdict, LogCheck::Verdict::Changed);
    // The SHA-1 block alone cannot tell a recomputed forgery from the original.
    Rehash(path);
    EXPECT_EQ(CheckLogFile(path).verdict, LogCheck::Verdict::IntactUnsigned);
}

// A key setting naming a file that is not a PEM key must leave the log unsigned. The printed
// message must name the path and must not echo the file's contents.
TEST_F(ReportTest, UnusableKeyLeavesTheLogUnsignedAndSaysWhy) {
    WriteFile(root_ / "not-a-key.pem", "hello\n");
    SetSettings(TemplateFolder(), LogFolder(), "\"LogSigningKey\"=\"" + (root_ / "not-a-key.pem").string() + "\"\n");
    // The message text is set here so the printed line can be matched. Only its first %s, the
    // path, is checked.
    texts_.texts["log_signing_key_unusable"] = "Key %s unusable: %s";
    testing::internal::CaptureStdout();
    const std::string path = WriteLog("nokey.html");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Message: Key " + (root_ / "not-a-key.pem").string() + " unusable: "), std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("hello"), std::string::npos);
    EXPECT_EQ(CheckLogFile(path).verdict, LogCheck::Verdict::IntactUnsigned);
}

}  // namespace
}  // namespace knr
