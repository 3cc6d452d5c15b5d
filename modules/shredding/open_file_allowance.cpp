// Raising and restoring the soft limit of open files, counted over the jobs that run at once.
#include "shredding/open_file_allowance.h"

#include <sys/resource.h>

#include <algorithm>
#include <mutex>

namespace knr::shredding {
namespace {

std::mutex g_mutex;
int g_jobs = 0;
// The soft limit found by the first job, and the one it set (0: it left the limit alone).
rlim_t g_found = 0;
rlim_t g_raised = 0;

}  // namespace

OpenFileAllowance::OpenFileAllowance(size_t wanted) {
    std::lock_guard lock(g_mutex);
    if (g_jobs++ > 0) return;
    g_raised = 0;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    const rlim_t target = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(wanted));
    if (target <= limit.rlim_cur) return;
    g_found = limit.rlim_cur;
    limit.rlim_cur = target;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) g_raised = target;
}

OpenFileAllowance::~OpenFileAllowance() {
    std::lock_guard lock(g_mutex);
    if (--g_jobs > 0 || g_raised == 0) return;
    rlimit limit{};
    // Someone else changed the limit meanwhile: theirs stays.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur != g_raised) return;
    limit.rlim_cur = g_found;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    g_raised = 0;
}

}  // namespace knr::shredding
