// A log made from the installed template with the English texts, opened in headless
// Chromium: every image and icon comes from the page itself, nothing points outside it, and
// no placeholder shows. The screenshot is kept in the build
// folder (test-artefacts/log_report.png) for a look by eye.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "catalog_texts.h"
#include "log/log_hash.h"

namespace knr {
namespace {

using test::ReadFile;
using test::WriteFile;

std::string FindChromium() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/snap/bin/"}) {
            const std::string path = std::string(dir) + name;
            if (access(path.c_str(), X_OK) == 0) return path;
        }
    }
    return {};
}

std::string RunCommand(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Loads the log in a frame and writes what it finds into the page's DOM.
constexpr const char* kProbe = R"(<!DOCTYPE html><html><body>
<iframe id="log" style="width:1100px;height:2000px" src="LOG"></iframe>
<script>
document.getElementById("log").onload = function () {
  const d = this.contentDocument;
  const images = Array.from(d.images);
  const broken = images.filter(i => !(i.complete && i.naturalWidth > 0)).map(i => i.getAttribute("src"));
  const icons = Array.from(d.querySelectorAll(".icon"));
  const drawn = icons.filter(i => getComputedStyle(i).backgroundImage.startsWith('url("data:image/svg+xml'));
  const outside = Array.from(d.querySelectorAll("[src],[href]"))
      .map(e => e.getAttribute("src") || e.getAttribute("href")).filter(s => !s.startsWith("data:"));
  const text = d.body.innerText;
  const shown = /<!--|-->|VAR_|TABLE_ROW|IMG_|DEST_|SRC_FILE|&#|&amp;/.test(text);
  const out = document.createElement("pre");
  out.id = "probe";
  out.textContent = "images=" + images.length + " broken=" + broken.join(",") + " placeholders=" + shown +
                    " rows=" + d.querySelectorAll("table.items tbody tr").length +
                    " icons=" + drawn.length + "/" + icons.length + " outside=" + outside.join(",");
  document.body.appendChild(out);
};
</script></body></html>)";

class BrowserTest : public test::LogSandbox {};

TEST_F(BrowserTest, ReportLoadsEveryImageAndShowsNoPlaceholder) {
    const std::string chromium = FindChromium();
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it for the tests)";
    texts_ = test::CatalogTexts();
    SetSettings(std::string(KNR_BIN_DIR) + "/template/", LogFolder());
    auto log = MakeLog(LogKind::RecycleBin);
    log->AddEntry(-100, "/home/anna/Documents/Steuererkl\xC3\xA4rung 2023.pdf", "", 0, nullptr, 0);
    log->AddEntry(-100, "/home/anna/.local/share/Trash/files/notes <draft> & ideas.txt", "", 0, nullptr, 0);
    log->AddEntry(5, "/home/anna/.local/share/Trash/files/locked.db", "", 0, nullptr, 13);
    log->NotePreviousVersions();
    now_ += 42;
    log->Finish();
    const std::string written = log->LogPath();
    log.reset();
    // A copy elsewhere, away from the template folder, is the page an auditor receives.
    std::filesystem::create_directories(root_ / "moved");
    const std::string path = (root_ / "moved" / "report.html").string();
    std::filesystem::rename(written, path);
    ASSERT_TRUE(VerifyLogFile(path));

    const std::string probe = (root_ / "probe.html").string();
    std::string page = kProbe;
    page.replace(page.find("LOG"), 3, "file://" + path);
    WriteFile(probe, page);
    const std::string flags =
        " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
        " --disable-component-update --disable-sync --user-data-dir=" +
        (root_ / "profile").string();
    const std::string dom = RunCommand(
        "timeout 120 " + chromium + flags +
        " --allow-file-access-from-files --virtual-time-budget=5000 --dump-dom 'file://" + probe + "' 2>/dev/null");
    // The trash rows' arrows are the only images; every icon is drawn from the page itself and
    // nothing points outside it.
    EXPECT_NE(dom.find("images=3 broken= placeholders=false rows=3 icons=5/5 outside="), std::string::npos) << dom;

    const std::filesystem::path artefacts = std::filesystem::path(KNR_BIN_DIR).parent_path() / "test-artefacts";
    std::filesystem::create_directories(artefacts);
    const std::string shot = (artefacts / "log_report.png").string();
    std::filesystem::remove(shot);
    RunCommand("timeout 120 " + chromium + flags + " --hide-scrollbars --window-size=1100,1500 --screenshot='" + shot +
               "' 'file://" + path + "' >/dev/null 2>&1");
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0, 10000u);
}

}  // namespace
}  // namespace knr
