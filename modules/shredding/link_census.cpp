// Recording and counting the names of multiply linked files; the jobs open per thread.
#include "shredding/link_census.h"

#include <sys/stat.h>

#include <mutex>
#include <thread>

namespace knr::shredding {
namespace {

// Keeps one LinkCensus per thread in a map guarded by jobsLock. Record collects each hard-linked
// file's names without duplicates, and NamesNow counts how many of them still lead to the same
// file.
std::mutex jobsLock;
std::map<std::thread::id, std::shared_ptr<LinkCensus>>& Jobs() {
    static std::map<std::thread::id, std::shared_ptr<LinkCensus>> jobs;
    return jobs;
}

}  // namespace

void LinkCensus::Record(const Key& file, const Name& name) {
    std::vector<Name>& names = names_[file];
    // Duplicates are judged by folder identity and entry name, not by path, so two spellings of
    // one name count once.
    for (const Name& known : names) {
        if (known.folderDevice == name.folderDevice && known.folderInode == name.folderInode &&
            known.name == name.name) {
            return;
        }
    }
    names.push_back(name);
}

uint32_t LinkCensus::NamesNow(const Key& file) const {
    const auto found = names_.find(file);
    if (found == names_.end()) return 0;
    uint32_t count = 0;
    for (const Name& name : found->second) {
        struct stat st;
        // lstat does not follow a final link; a name that was removed or now names another file is
        // not counted.
        if (::lstat(name.path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == file.device &&
            static_cast<uint64_t>(st.st_ino) == file.inode) {
            ++count;
        }
    }
    return count;
}

std::shared_ptr<LinkCensus> CurrentJob() {
    const std::lock_guard<std::mutex> hold(jobsLock);
    const auto found = Jobs().find(std::this_thread::get_id());
    // The shared pointer keeps the census alive for the caller even if EndJob erases it meanwhile.
    return found == Jobs().end() ? nullptr : found->second;
}

void BeginJob(std::vector<std::string> targets) {
    auto census = std::make_shared<LinkCensus>(std::move(targets));
    const std::lock_guard<std::mutex> hold(jobsLock);
    Jobs()[std::this_thread::get_id()] = std::move(census);
}

void EndJob() {
    const std::lock_guard<std::mutex> hold(jobsLock);
    Jobs().erase(std::this_thread::get_id());
}

}  // namespace knr::shredding
