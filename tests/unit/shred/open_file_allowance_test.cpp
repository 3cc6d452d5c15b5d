// The soft limit of open files during a shredding job: raised towards what the batches need
// (within the hard limit) while the job runs, and the limit found put back afterwards, also
// when jobs overlap.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "shred_test_support.h"
#include "shredding/open_file_allowance.h"
#include "shredding/shred_engine.h"

namespace knr::shredding {
namespace {

using test::Recorder;
using test::TempFolder;
using test::WriteFile;

rlim_t SoftLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// Reads the soft limit while the job syncs its batch.
class LimitReadingOps : public FileOps {
public:
    int SyncFileSystem(int fd) override {
        seen = SoftLimit();
        return FileOps::SyncFileSystem(fd);
    }
    rlim_t seen = 0;
};

class OpenFileAllowanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        if (saved_.rlim_max <= kDesktopSoft) GTEST_SKIP() << "the hard limit leaves nothing to raise";
        rlimit desktop = saved_;
        desktop.rlim_cur = kDesktopSoft;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &desktop), 0);
    }
    void TearDown() override { ::setrlimit(RLIMIT_NOFILE, &saved_); }

    static constexpr rlim_t kDesktopSoft = 1024;
    rlimit saved_{};
};

TEST_F(OpenFileAllowanceTest, RaisedWhileJobsRunAndPutBackAfterTheLast) {
    const rlim_t wanted = std::min<rlim_t>(saved_.rlim_max, 5000);
    {
        OpenFileAllowance first(5000);
        EXPECT_EQ(SoftLimit(), wanted);
        {
            OpenFileAllowance second(5000);
            EXPECT_EQ(SoftLimit(), wanted);
        }
        EXPECT_EQ(SoftLimit(), wanted) << "the first job still runs";
    }
    EXPECT_EQ(SoftLimit(), kDesktopSoft);
}

TEST_F(OpenFileAllowanceTest, AJobOfSmallFilesRunsWithTheRaisedLimit) {
    TempFolder folder;
    for (int i = 0; i < 20; ++i) WriteFile(folder / ("tree/f" + std::to_string(i)), std::string(100, 'a'));
    Recorder recorder;
    LimitReadingOps ops;
    EngineOptions options;
    options.method = 1;
    options.target = &recorder;
    options.result = Recorder::Result;
    {
        Engine engine(options, ops);
        EXPECT_EQ(engine.ShredTarget(folder / "tree"), kKnrShredOk);
    }
    EXPECT_GT(ops.seen, kDesktopSoft);
    EXPECT_EQ(SoftLimit(), kDesktopSoft);
}

}  // namespace
}  // namespace knr::shredding
