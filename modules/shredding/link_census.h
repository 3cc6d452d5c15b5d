// The names that files with more than one name (hard links) have inside the targets of a
// job. Overwriting such a file destroys its content under every name, so the engine does it
// (without "/force") only when every name of the file lies among the targets; the content
// is then overwritten once, at the first name the job reaches, and the other names are
// removed as they come. Only files with more than one name get entries.
//
// A census belongs either to one engine call (its own target) or to a job that the caller
// opened on its thread with the whole list of targets it will hand to the engine.
#pragma once

#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace knr::shredding {

class LinkCensus {
public:
    // A file by its identity.
    struct Key {
        uint64_t device = 0;
        uint64_t inode = 0;
        auto operator<=>(const Key&) const = default;
    };
    // One name of a file: the identity of its folder and its name there (so one name reached
    // by two spellings of a target counts once), and a path that leads to it.
    struct Name {
        uint64_t folderDevice = 0;
        uint64_t folderInode = 0;
        std::string name;
        std::string path;
    };

    explicit LinkCensus(std::vector<std::string> targets) : targets_(std::move(targets)) {}

    const std::vector<std::string>& Targets() const { return targets_; }
    // Whether the targets were walked and their names recorded.
    bool Built() const { return built_; }
    void MarkBuilt() { built_ = true; }

    // Records a name met while walking the targets.
    void Record(const Key& file, const Name& name);
    // How many recorded names of file still lead to it.
    uint32_t NamesNow(const Key& file) const;

    // Whether the job already overwrote file under another of its names.
    bool Overwritten(const Key& file) const { return overwritten_.count(file) != 0; }
    void MarkOverwritten(const Key& file) { overwritten_.insert(file); }

private:
    std::vector<std::string> targets_;
    bool built_ = false;
    std::map<Key, std::vector<Name>> names_;
    std::set<Key> overwritten_;
};

// The job open on the calling thread: every target the caller will shred on this thread
// until it ends the job. Answers null when none is open.
std::shared_ptr<LinkCensus> CurrentJob();
void BeginJob(std::vector<std::string> targets);
void EndJob();

}  // namespace knr::shredding
