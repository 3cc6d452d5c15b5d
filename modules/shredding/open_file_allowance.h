// The soft limit of open files for the time of a shredding job. A desktop session starts
// programs with a soft limit of 1,024 and a hard limit far above it; batches of small files
// hold many files open at once, so while a job runs the soft limit is raised towards what
// they need, within the hard limit. When the last job of the process ends, the soft limit
// it found is put back, so programs started afterwards get the limit they expect.
#pragma once

#include <cstddef>

namespace knr::shredding {

class OpenFileAllowance {
public:
    // wanted: the open files the job may use at most.
    explicit OpenFileAllowance(size_t wanted);
    ~OpenFileAllowance();
    OpenFileAllowance(const OpenFileAllowance&) = delete;
    OpenFileAllowance& operator=(const OpenFileAllowance&) = delete;
};

}  // namespace knr::shredding
