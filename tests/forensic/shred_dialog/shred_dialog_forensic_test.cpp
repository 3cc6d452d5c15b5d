// Proof that the shred dialog's job shreds what its list holds: on an ext4 image (with and
// without journal) a folder tree and a file beside it, with unique marker contents and
// names, are listed as the dialog lists them and shredded by ShredDialogWorker with the
// recommended method; a file left out of the list must stay. The scan of the raw image
// finds every marker before the job and none of the shredded ones after it. Names are
// checked where ext4 keeps no journal copy of its folder blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forensic/support/forensic_image.h"
#include "foundation/text_service.h"
#include "shred/callback_dialog.h"
#include "shred/shred_dialog_worker.h"
#include "shred/shred_list.h"
#include "unit/platform/temp_folder.h"

namespace knr::forensic {
namespace {

class ShredDialogForensicTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string reason = UnavailableReason(GetParam());
        if (!reason.empty()) GTEST_SKIP() << reason;
        std::string error;
        image_ = LoopImage::Create(GetParam(), 16, &error);
        ASSERT_NE(image_, nullptr) << error;
        temp_.Write("machine.reg",
                    "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                    "\"KNRShredding.dll\"=\"" KNR_BIN_DIR
                    "\"\n"
                    "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR
                    "\"\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"
                    "\"TemplatePath\"=\"" KNR_BIN_DIR "/template\"\n");
        env_.Set("KNR_MACHINE_HIVE", temp_ / "machine.reg");
        env_.Set("KNR_USER_HIVE", temp_ / "user.reg");
        env_.Set("XDG_DATA_HOME", temp_ / "data");
        TextService::Instance();
    }

    // A unique name of 100 characters.
    std::string Name(const std::string& tag) {
        std::string name = UniqueMarker(tag);
        name.resize(100, 'n');
        names_.push_back(name);
        return name;
    }
    std::string Content(const std::string& tag) {
        contents_.push_back(UniqueMarker(tag));
        return contents_.back();
    }

    std::unique_ptr<LoopImage> image_;
    test::TempFolder temp_;
    test::ScopedEnv env_;
    std::vector<std::string> names_;
    std::vector<std::string> contents_;
};

TEST_P(ShredDialogForensicTest, ListedFolderAndFileLeaveNoMarker) {
    const bool namesChecked = std::string(GetParam()) == "ext4-nojournal";
    const std::string top = image_->MountPoint();
    const std::string folder = top + "/" + Name("dlgfolder");
    WriteMarkerFile(folder + "/" + Name("dlgsmall"), Content("dlgsmall"), 300);
    WriteMarkerFile(folder + "/" + Name("dlgsub") + "/" + Name("dlgbig"), Content("dlgbig"), 200000);
    const std::string file = top + "/" + Name("dlgfile");
    WriteMarkerFile(file, Content("dlgfile"), 9000);
    const std::string keptMarker = UniqueMarker("dlgkept");
    WriteMarkerFile(top + "/kept.txt", keptMarker, 5000);
    ::sync();

    std::vector<std::string> all = contents_;
    if (namesChecked) all.insert(all.end(), names_.begin(), names_.end());
    std::string error;
    ASSERT_TRUE(image_->Unmount(&error)) << error;
    ASSERT_EQ(image_->FindMarkers(all).size(), all.size()) << "the scan must see what was planted";
    ASSERT_TRUE(image_->Mount(&error)) << error;

    ShredList list;
    ASSERT_TRUE(list.AddPath(folder));
    ASSERT_TRUE(list.AddPath(file + "/"));
    CKNRTKelnorCallBackDialog progress(true, TextService::Instance().CurrentLanguage());
    ShredThreadData data;
    data.algorithm = 12;
    data.paths = list.Paths();
    data.fileTotal = CountListedFiles(data.paths);
    data.progress = &progress;
    data.languageIndex = TextService::Instance().CurrentLanguage();
    ShredDialogWorker(data);
    EXPECT_EQ(data.fileTotal, 3);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(file));

    ASSERT_TRUE(image_->Unmount(&error)) << error;
    EXPECT_EQ(image_->FindMarkers(all), std::vector<std::string>{}) << GetParam();
    EXPECT_EQ(image_->FindMarkers({keptMarker}), std::vector<std::string>{keptMarker});
    EXPECT_TRUE(image_->Check(&error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Ext4, ShredDialogForensicTest, ::testing::Values("ext4", "ext4-nojournal"),
                         [](const ::testing::TestParamInfo<const char*>& testParam) {
                             return FsTypeTestName(testParam.param);
                         });

}  // namespace
}  // namespace knr::forensic
