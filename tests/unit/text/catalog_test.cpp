// The catalog format the language modules read: lines, comments, escapes, references, and
// the problems reported for malformed lines.
#include <gtest/gtest.h>

#include "language/catalog.h"

namespace knr::lang {
namespace {

TEST(CatalogTest, EntriesEscapesAndReferences) {
    Catalog catalog;
    std::vector<CatalogIssue> issues;
    // The input opens with a UTF-8 byte order mark and mixes \r\n and \n line ends; the
    // expectations show neither reaches a key or a text, and the # line is taken as a comment.
    catalog.Add(
        "\xEF\xBB\xBF# comment=not a key\r\n"
        "\n"
        "plain=Hello, world\r\n"
        "spaces= padded \n"
        "escaped=one\\r\\ntwo\\tthree \\\\ four\n"
        "equals=a=b\n"
        "name_ntv=Kelnor\n"
        "product=${name_ntv} Shredder (${name_ntv})\n"
        "dangling=${missing} stays\n"
        "unclosed=${name_ntv\n"
        "loop_a=${loop_b}\n"
        "loop_b=${loop_a}\n"
        "OK-button=OK\n"
        "error_shredfreenames-1=failed",
        &issues);
    // Dangling, unclosed and cyclic references are not parse issues; they only show when the text
    // is expanded.
    EXPECT_TRUE(issues.empty());
    const std::pair<const char*, const char*> expected[] = {
        {"plain", "Hello, world"},
        {"spaces", " padded "},
        {"escaped", "one\r\ntwo\tthree \\ four"},
        {"equals", "a=b"},
        {"product", "Kelnor Shredder (Kelnor)"},
        {"dangling", "${missing} stays"},
        {"unclosed", "${name_ntv"},
        {"OK-button", "OK"},
        {"error_shredfreenames-1", "failed"},
        {"missing", ""},
    };
    // An unknown key expands to an empty string, while Raw answers null for it.
    for (const auto& [key, text] : expected) EXPECT_EQ(catalog.Expanded(key), text) << key;
    EXPECT_EQ(*catalog.Raw("product"), "${name_ntv} Shredder (${name_ntv})");
    EXPECT_EQ(catalog.Raw("missing"), nullptr);
    // A cycle ends at the nesting limit instead of running forever.
    EXPECT_NE(catalog.Expanded("loop_a").find("${loop_"), std::string::npos);
}

TEST(CatalogTest, MalformedLinesAreSkippedAndReported) {
    Catalog catalog;
    std::vector<CatalogIssue> issues;
    catalog.Add(
        "good=1\n"
        "no equals sign\n"
        "bad key=2\n"
        "=3\n"
        "unknown=a\\q\n"
        "good=again\n"
        "trailing=a\\",
        &issues);
    // One issue for each of the six lines after the first: no '=', a space in the key, an empty
    // key, an unknown escape, a repeated key and a trailing backslash.
    ASSERT_EQ(issues.size(), 6u);
    for (size_t i = 0; i < issues.size(); ++i) EXPECT_EQ(issues[i].line, static_cast<int>(i) + 2) << issues[i].message;
    EXPECT_EQ(catalog.Expanded("good"), "1");  // the first text of a key stays
    EXPECT_EQ(catalog.Expanded("unknown"), "a\\q");
    EXPECT_EQ(catalog.Raw("bad key"), nullptr);
    // The key with a space and the empty key are dropped, while the texts with an unknown escape
    // or a trailing backslash are kept; Keys answers them sorted.
    EXPECT_EQ(catalog.Keys(), (std::vector<std::string>{"good", "trailing", "unknown"}));
}

TEST(CatalogTest, LaterCatalogsDoNotOverrideEarlierOnes) {
    Catalog catalog;
    catalog.Add("company_ntv=Tolvane\n");
    catalog.Add("company_ntv=Other\ntitle=${company_ntv}\n");
    // The first Add's company_ntv stays, and the later title's reference resolves to it.
    EXPECT_EQ(catalog.Expanded("title"), "Tolvane");
}

}  // namespace
}  // namespace knr::lang
