// The shred dialog without a display: the list's rows (one spelling per path, duplicates and
// missing paths kept out, new rows on top), drops (URI lists, desktop links and symbolic
// links resolved, only files and folders), the command line's paths, the method buttons and
// "HideQuickShred", removing rows, and "Shred" running the job through the real engine with
// and without a progress window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/text_service.h"
#include "log/log_hash.h"
#include "shred/callback_dialog.h"
#include "shred/dropped_paths.h"
#include "shred/progress_window.h"
#include "shred/shred_dialog.h"
#include "shred_test_support.h"

namespace knr {
namespace {

using shredding::test::Exists;
using shredding::test::ReadFile;
using shredding::test::WriteFile;
using test::ScopedEnv;
using test::TempFolder;
using View = ShredDialogView;

// Records what the dialog shows; the choosers and the selection answer what a test sets.
class FakeView : public ShredDialogView {
public:
    explicit FakeView(const ShredList* list = nullptr) : list_(list) {}
    void Watch(const ShredList& list) { list_ = &list; }

    std::string title;
    std::map<int32_t, std::string> texts;
    std::map<int32_t, std::string> pictures;
    std::set<int32_t> hidden;
    std::string box;
    bool quickShredHidden = false;
    int32_t checked = 0;
    size_t shownRows = 0;
    std::vector<size_t> selection;
    std::vector<std::string> chosenFiles;
    std::string chosenFolder;
    int waits = 0;
    bool dialogHidden = false;
    int ended = 0;
    bool confirmed = false;

    void SetTitle(const std::string& text) override { title = text; }
    void SetControlText(int32_t id, const std::string& text) override { texts[id] = text; }
    void SetColumnTitles(const std::string& name, const std::string& folder) override {
        texts[View::kList] = name + "|" + folder;
    }
    void SetLanguagePicture(int32_t id, std::string_view name) override { pictures[id] = name; }
    void SetResourcePicture(int32_t id, std::string_view name) override { pictures[id] = name; }
    void HideControl(int32_t id) override { hidden.insert(id); }
    void SetQuickShredBox(std::string_view name) override { box = name; }
    void HideQuickShredArea() override { quickShredHidden = true; }
    void CheckMethod(int32_t id) override { checked = id; }
    void RowsAddedAtTop(size_t count) override {
        shownRows += count;
        EXPECT_EQ(shownRows, list_->RowCount());
    }
    void RemoveListRows(size_t first, size_t count, const std::function<void()>& remove) override {
        EXPECT_LE(first + count, shownRows);
        remove();
        shownRows -= count;
        EXPECT_EQ(shownRows, list_->RowCount());
    }
    std::vector<size_t> SelectedRows() const override { return selection; }
    std::vector<std::string> ChooseFiles(const std::string&, const std::string& filter) override {
        EXPECT_EQ(filter, "All files (*)");
        return chosenFiles;
    }
    std::string ChooseFolder(const std::string&) override { return chosenFolder; }
    void RunWhileWaiting(const std::function<void()>& work, const std::string& title_, const std::string&) override {
        EXPECT_EQ(title_, "Counting files");
        ++waits;
        work();
    }
    void HideDialog() override { dialogHidden = true; }
    void EndDialog(bool confirmedEnd) override {
        ++ended;
        confirmed = confirmedEnd;
    }

private:
    const ShredList* list_;
};

// A sandbox with the built engine and language modules, a log folder, and a method preset.
class ShredDialogTest : public ::testing::Test {
protected:
    ShredDialogTest() {
        env_.Set("KNR_MACHINE_HIVE", temp_ / "machine.reg");
        env_.Set("KNR_USER_HIVE", temp_ / "user.reg");
        env_.Set("XDG_DATA_HOME", temp_ / "data");
        env_.Set("XDG_CONFIG_HOME", temp_ / "config");
        env_.Set("LANG", "en_US.UTF-8");
        env_.Set("LC_ALL", std::nullopt);
        env_.Set("LC_MESSAGES", std::nullopt);
        Settings(3, false);
        TextService::Instance();
    }

    // The machine-wide method preset and "HideQuickShred".
    void Settings(int32_t preset, bool hideQuickShred, const std::string& extra = "") {
        char number[16];
        std::snprintf(number, sizeof number, "%08x", static_cast<unsigned>(preset));
        temp_.Write("machine.reg", std::string("Windows Registry Editor Version 5.00\n\n"
                                               "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                                               "\"KNRShredding.dll\"=\"" KNR_BIN_DIR "\"\n"
                                               "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n"
                                               "\"KNRResource.dll\"=\"" KNR_BIN_DIR "\"\n"
                                               "\"KNRPVG.dll\"=\"" KNR_FAKE_PVG_DIR "\"\n\n"
                                               "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n"
                                               "\"ShredAlgo\"=dword:") +
                                       number +
                                       "\n\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"
                                       "\"TemplatePath\"=\"" KNR_BIN_DIR
                                       "/template\"\n"
                                       "\"HideQuickShred\"=dword:0000000" +
                                       (hideQuickShred ? "1" : "0") + "\n\n" + extra);
    }

    std::string Work(const std::string& name) const { return temp_ / ("work/" + name); }
    std::string MakeFile(const std::string& name, const std::string& content = "secret") const {
        WriteFile(Work(name), content);
        return Work(name);
    }
    static std::vector<std::string> RowPaths(const ShredList& list) { return list.Paths(); }

    TempFolder temp_;
    ScopedEnv env_;
};

TEST(ShredDialogTargetsTest, CommandLineItemsInOrder) {
    struct Case {
        std::vector<std::string> items;
        std::vector<std::string> targets;
    };
    const Case cases[] = {
        {{"knrshred", "/s", "a", "/abs/b"}, {"a", "/abs/b"}},
        {{"knrshred", "/SDK", "a"}, {"a"}},
        {{"knrshred", "/home/u/file", "b"}, {"/home/u/file", "b"}},  // a path as the first argument
        {{"knrshred", "/sk", "--", "/s", "--"}, {"/s", "--"}},       // only the first "--" is left out
        {{"knrshred", "/s"}, {}},
        {{"knrshred", "/other", "x"}, {"/other", "x"}},  // listed only if it exists
    };
    for (const Case& c : cases) EXPECT_EQ(DialogTargets(c.items), c.targets) << c.items[1];
}

// One spelling per path: relative, "..", a trailing "/", a linked folder on the way all name
// the same row; a link itself is listed as the link; missing and dangling paths add nothing.
TEST_F(ShredDialogTest, ListKeepsOneRowPerPathAndNewRowsOnTop) {
    const std::string file = MakeFile("dir/file.txt");
    std::filesystem::create_directory_symlink(Work("dir"), Work("dirlink"));
    std::filesystem::create_symlink(file, Work("filelink"));
    std::filesystem::create_symlink(Work("nowhere"), Work("dangling"));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Work("dir"));

    ShredList list;
    struct Case {
        std::string path;
        bool added;
    };
    const Case cases[] = {
        {file, true},
        {"file.txt", false},  // relative to the current folder
        {Work("dir/../dir/file.txt"), false},
        {Work("dirlink/file.txt"), false},  // a linked folder on the way
        {Work("dir") + "/", true},          // the folder, with a trailing "/"
        {Work("dir"), false},
        {Work("filelink"), true},  // the link is a row of its own
        {Work("missing.txt"), false},
        {Work("dangling"), false},
        {Work("nowhere/x"), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(list.AddPath(c.path), c.added) << c.path;
    std::filesystem::current_path(before);
    const std::string real = std::filesystem::canonical(Work("dir")).parent_path().string();
    EXPECT_EQ(RowPaths(list), (std::vector<std::string>{real + "/filelink", real + "/dir", real + "/dir/file.txt"}));
    EXPECT_EQ(list.Row(1).name, "dir");
    EXPECT_EQ(list.Row(1).folder, real);

    list.RemoveRange(0, 2);
    EXPECT_EQ(list.RowCount(), 1u);
    EXPECT_TRUE(list.AddPath(Work("dirlink")));  // a removed row can come back; the link is not its target
    EXPECT_TRUE(list.AddPath(Work("dir")));
}

TEST(DroppedPathsTest, UriListsNameLocalFilesOnly) {
    const std::string text =
        "# comment\r\nfile:///home/u/a%20b%C3%A9.txt\r\nfile://localhost/srv/x\r\nfile:/plain\r\n"
        "http://example.org/page\r\nfile://otherhost/share/y\r\nfile:///bad%zz\r\nfile:///frag%23ment#part\r\n\r\n";
    EXPECT_EQ(LocalPathsOfUriList(text),
              (std::vector<std::string>{"/home/u/a b\xC3\xA9.txt", "/srv/x", "/plain", "/frag#ment"}));
}

// Desktop links give their URL's target, symbolic links the real path they lead to; a
// desktop file that is no link is a file like any other; pipes and dangling targets add
// nothing.
TEST_F(ShredDialogTest, DropsResolveShortcutsAndTakeFilesAndFoldersOnly) {
    const std::string folder = Work("Target folder");
    std::filesystem::create_directories(folder);
    const std::string file = MakeFile("notes.txt");
    const std::string link = MakeFile("folder.desktop", "[Desktop Entry]\nName=Folder\nType=Link\nURL=file://" +
                                                            Work("Target%20folder") + "\nIcon=folder\n");
    const std::string app = MakeFile("app.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
    const std::string web = MakeFile("web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n");
    const std::string broken = MakeFile("broken.desktop", "[Desktop Entry]\nType=Link\nURL=file:///nowhere/at/all\n");
    std::filesystem::create_symlink(file, Work("notes-link"));
    ASSERT_EQ(::mkfifo(Work("pipe").c_str(), 0600), 0);

    struct Case {
        std::string dropped;
        std::optional<std::string> accepted;
    };
    const Case cases[] = {
        {link, folder},
        {Work("notes-link"), file},
        {file, file},
        {app, app},
        {web, web},
        {broken, std::nullopt},
        {Work("pipe"), std::nullopt},
        {Work("missing"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(AcceptedDropPath(c.dropped), c.accepted) << c.dropped;
}

TEST_F(ShredDialogTest, InitialisationFillsTheWindowAndListsTheCommandLine) {
    const std::string present = MakeFile("present.txt");
    const std::vector<std::string> items = {"knrshred", "/s", present, Work("missing.txt"), Work("")};
    FakeView view;
    CKNRShreddDialog dialog(view, 0, 1, items);
    view.Watch(dialog.List());
    dialog.OnInitDialog();
    EXPECT_EQ(view.title, "Shred files and folders");
    EXPECT_EQ(view.texts[View::kList], "Name|Folder");
    EXPECT_EQ(view.texts[View::kShred], "Shred");
    EXPECT_EQ(view.texts[View::kBrowseFiles], "Add files...");
    EXPECT_EQ(view.pictures[View::kTitlePicture], "shred_files_and_folders");
    EXPECT_EQ(view.hidden, std::set<int32_t>{View::kUnused});
    EXPECT_EQ(view.box, "encryption_files_box");
    const std::string work = std::filesystem::canonical(Work("")).string();
    EXPECT_EQ(RowPaths(dialog.List()), (std::vector<std::string>{work, work + "/present.txt"}));
}

// The method buttons for the presets 0, 3 and 8, each button's method, and the preset's
// method while "HideQuickShred" hides the buttons.
TEST_F(ShredDialogTest, MethodButtonsAndHideQuickShred) {
    struct Case {
        int32_t preset;
        bool hide;
        int32_t checked;
        std::string middle;
        int32_t atStart;
        int32_t middleMethod;
    };
    const Case cases[] = {
        {0, false, View::kMethodZero, "Recommended (3 passes)", 0, 12},
        {8, false, View::kMethodEight, "Recommended (3 passes)", 8, 12},
        {3, false, View::kMethodPreset, "DoD 5220.22-M (E) (3 passes)", 3, 3},
        {0, true, View::kMethodZero, "Recommended (3 passes)", 12, 12},
        {8, true, View::kMethodEight, "Recommended (3 passes)", 12, 12},
        {5, true, View::kMethodPreset, "AR 380-19 (3 passes)", 5, 5},
    };
    for (const Case& c : cases) {
        Settings(c.preset, c.hide);
        FakeView view;
        CKNRShreddDialog dialog(view, 0, 1, {});
        view.Watch(dialog.List());
        dialog.OnInitDialog();
        const std::string label = std::to_string(c.preset) + (c.hide ? " hidden" : "");
        EXPECT_EQ(view.checked, c.checked) << label;
        EXPECT_EQ(view.texts[View::kMethodPreset], c.middle) << label;
        EXPECT_EQ(view.texts[View::kMethodZero], "Fast (1 pass)") << label;
        EXPECT_EQ(view.quickShredHidden, c.hide) << label;
        EXPECT_EQ(view.box.empty(), c.hide) << label;
        EXPECT_EQ(dialog.ChosenAlgorithm(), c.atStart) << label;
        if (c.hide) continue;
        dialog.OnMethodClicked(View::kMethodPreset);
        EXPECT_EQ(view.checked, View::kMethodPreset);
        EXPECT_EQ(dialog.ChosenAlgorithm(), c.middleMethod) << label;
        dialog.OnMethodClicked(View::kMethodEight);
        EXPECT_EQ(dialog.ChosenAlgorithm(), 8) << label;
        dialog.OnMethodClicked(View::kMethodZero);
        EXPECT_EQ(dialog.ChosenAlgorithm(), 0) << label;
    }
}

// The same file by browsing and by dropping is one row; a folder from the chooser; removing
// scattered rows leaves the others in their order.
TEST_F(ShredDialogTest, BrowseDropAndRemoveSelected) {
    std::vector<std::string> files;
    for (const char* name : {"a", "b", "c", "d"}) files.push_back(MakeFile(name));
    std::filesystem::create_directories(Work("folder"));
    FakeView view;
    CKNRShreddDialog dialog(view, 0, 1, {});
    view.Watch(dialog.List());
    dialog.OnInitDialog();
    view.chosenFiles = {files[0], files[1], files[2]};
    dialog.OnBrowseFiles();
    dialog.OnDrop("file://" + files[1] + "\r\nfile://" + files[3] + "\r\n");
    view.chosenFolder = Work("folder");
    dialog.OnBrowseFolder();
    view.chosenFolder.clear();
    dialog.OnBrowseFolder();  // cancelled
    const std::string work = std::filesystem::canonical(Work("")).string();
    ASSERT_EQ(RowPaths(dialog.List()),
              (std::vector<std::string>{work + "/folder", work + "/d", work + "/c", work + "/b", work + "/a"}));
    view.selection = {4, 0, 3, 1};
    dialog.OnRemoveSelected();
    EXPECT_EQ(RowPaths(dialog.List()), std::vector<std::string>{work + "/c"});
    view.selection = {};
    dialog.OnRemoveSelected();
    EXPECT_EQ(dialog.List().RowCount(), 1u);
}

TEST_F(ShredDialogTest, ShredWithAnEmptyListDoesNothing) {
    FakeView view;
    CKNRShreddDialog dialog(view, 0, 1, {});
    view.Watch(dialog.List());
    dialog.OnInitDialog();
    dialog.OnOK();
    EXPECT_EQ(view.waits, 0);
    EXPECT_FALSE(view.dialogHidden);
    EXPECT_EQ(view.ended, 0);
    EXPECT_FALSE(std::filesystem::exists(temp_ / "data/Tolvane"));
    dialog.OnCancel();
    EXPECT_EQ(view.ended, 1);
    EXPECT_FALSE(view.confirmed);
}

// Counts the rows in a sealed log page.
int LogRows(const std::string& page) {
    int rows = 0;
    for (size_t at = page.find("<td class=\"path\">"); at != std::string::npos;
         at = page.find("<td class=\"path\">", at + 1))
        ++rows;
    return rows;
}

// Without a window the job runs on the calling thread: every row goes, a row gone by then is
// skipped without a log entry, the log is sealed.
TEST_F(ShredDialogTest, ShredRunsTheJobAndSkipsVanishedRows) {
    const std::string file = MakeFile("one.txt");
    MakeFile("tree/x.txt");
    MakeFile("tree/sub/y.txt");
    const std::string vanishing = MakeFile("vanishing.txt");
    const std::vector<std::string> items = {"knrshred", "/s", file, Work("tree"), vanishing};
    FakeView view;
    CKNRShreddDialog dialog(view, 0, 1, items);
    view.Watch(dialog.List());
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.List().RowCount(), 3u);
    std::filesystem::remove(vanishing);
    dialog.OnOK();
    EXPECT_EQ(view.waits, 1);
    EXPECT_TRUE(view.dialogHidden);
    EXPECT_EQ(view.ended, 1);
    EXPECT_TRUE(view.confirmed);
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(Work("tree")));
    ASSERT_FALSE(dialog.LastLogPath().empty());
    EXPECT_TRUE(VerifyLogFile(dialog.LastLogPath()));
    const std::string page = ReadFile(dialog.LastLogPath());
    EXPECT_EQ(LogRows(page), 3);
    for (const char* name : {"one.txt", "x.txt", "y.txt"}) EXPECT_NE(page.find(name), std::string::npos) << name;
    EXPECT_EQ(page.find("vanishing.txt"), std::string::npos);
}

// The drives of the listed paths are offered to the previous-versions step at the end
// once the job is done; with "LeavePV" set there is no offer at all.
TEST_F(ShredDialogTest, PreviousVersionsStepGetsTheDrivesOfTheRows) {
    const std::string drive = std::filesystem::canonical(temp_.Path()).string() + "/work";
    env_.Set("KNR_FAKE_PVG_RECORD", temp_ / "offered");
    struct Case {
        std::string leavePV;  // the user hive's "LeavePV" line, or none
        std::string offered;  // the letters the module received; "-": not called
    };
    const Case cases[] = {{"", "E"}, {"\"LeavePV\"=dword:00000001\n", "-"}};
    for (const Case& c : cases) {
        Settings(3, false, "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n\"E\"=\"" + drive + "\"\n");
        temp_.Write("user.reg",
                    "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n" +
                        c.leavePV);
        std::filesystem::remove(temp_ / "offered");
        const std::vector<std::string> items = {"knrshred", MakeFile("a.txt"), MakeFile("dir/b.txt")};
        FakeView view;
        CKNRShreddDialog dialog(view, 0, 1, items);
        view.Watch(dialog.List());
        dialog.OnInitDialog();
        dialog.OnOK();
        EXPECT_FALSE(Exists(Work("a.txt")));
        if (c.offered == "-") {
            EXPECT_FALSE(Exists(temp_ / "offered")) << "LeavePV set: no offer";
        } else {
            EXPECT_EQ(ReadFile(temp_ / "offered"), c.offered + std::string(24, '\0'));
        }
    }
}

// A progress window that runs "modally" until its close request, as the real one does.
class FakeProgressWindow : public ProgressWindow {
public:
    struct Record {
        std::mutex lock;
        std::condition_variable changed;
        bool closed = false;
        bool hiddenBeforeClose = false;
        bool hidden = false;
        int32_t totalShown = -1;
        int32_t doneAtClose = -1;
    };
    explicit FakeProgressWindow(Record& record) : record_(record) {}

    void Bind(CKNRTKelnorCallBackDialog& progress) override { progress_ = &progress; }
    void RunModal() override {
        hasWindow_ = true;
        progress_->OnInitDialog();
        std::unique_lock<std::mutex> guard(record_.lock);
        record_.changed.wait(guard, [this] { return record_.closed; });
        record_.doneAtClose = progress_->DoneFiles();
    }
    void PostClose() override {
        hasWindow_ = false;
        std::lock_guard<std::mutex> guard(record_.lock);
        record_.hiddenBeforeClose = record_.hidden;
        record_.closed = true;
        record_.changed.notify_all();
    }
    void PostHide() override {
        std::lock_guard<std::mutex> guard(record_.lock);
        record_.hidden = true;
    }
    bool HasWindow() const override { return hasWindow_; }
    void SetTotalRange(int32_t total) override { record_.totalShown = total; }
    void SetTotalPosition(int32_t) override {}
    void SetCountText(const std::string&) override {}
    void SetCurrentPercent(int32_t) override {}
    void ShowPauseButton() override {}
    void SetPauseButtonText(const std::string&) override {}
    void ShowAbortButton() override { ADD_FAILURE() << "the shred dialog's job offers no abort"; }
    void DisableAbortButton() override {}

private:
    Record& record_;
    CKNRTKelnorCallBackDialog* progress_ = nullptr;
    std::atomic<bool> hasWindow_{false};
};

// With a window the job runs on a worker: it waits for the window, shows the total counted
// before, steps it for every file, hides the window and closes it last.
TEST_F(ShredDialogTest, ShredWithAWindowRunsTheWorkerUntilItClosesTheWindow) {
    for (int i = 0; i < 5; ++i) MakeFile("many/f" + std::to_string(i));
    FakeProgressWindow::Record record;
    InstallProgressWindowFactory([&record] { return std::make_unique<FakeProgressWindow>(record); });
    const std::vector<std::string> items = {"knrshred", Work("many")};
    FakeView view;
    CKNRShreddDialog dialog(view, 0, 1, items);
    view.Watch(dialog.List());
    dialog.OnInitDialog();
    dialog.OnOK();
    InstallProgressWindowFactory({});
    EXPECT_TRUE(record.closed);
    EXPECT_TRUE(record.hiddenBeforeClose);
    EXPECT_EQ(record.totalShown, 5);
    EXPECT_EQ(record.doneAtClose, 5);
    EXPECT_FALSE(Exists(Work("many")));
    EXPECT_TRUE(VerifyLogFile(dialog.LastLogPath()));
    EXPECT_EQ(view.ended, 1);
}

}  // namespace
}  // namespace knr
