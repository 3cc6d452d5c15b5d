// A virtual X server (Xvfb) on a free display number for one test, stopped with it, and
// typing into its windows with xdotool. There is no window manager: a window is focused
// explicitly before keys go to it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "forensic/support/run_command.h"

extern char** environ;

namespace knr::test {

class VirtualDisplay {
public:
    // Xvfb picks a free display itself and tells its number through a pipe (-displayfd),
    // so tests that start their servers at the same moment never share one.
    VirtualDisplay() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The read end first: it may be descriptor 3 itself.
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        if (pipeFds[1] != 3) posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeFds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        for (int i = 0; i < 100 && !Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return Xdotool({"getmouselocation"}).exitCode == 0; }
    const std::string& Name() const { return name_; }

    knr::testing::CommandResult Xdotool(std::vector<std::string> args) const {
        args.insert(args.begin(), "xdotool");
        return knr::testing::RunCommand(args, {"DISPLAY=" + name_});
    }

    // Waits (at most 30 seconds) for a window whose title matches the regular expression name
    // (only a visible one unless told otherwise); answers the first one's id (decimal), or
    // empty when none came.
    std::string FindWindow(const std::string& name, bool onlyVisible = true) const {
        std::vector<std::string> args = {"timeout", "30", "xdotool", "search", "--sync"};
        if (onlyVisible) args.push_back("--onlyvisible");
        args.insert(args.end(), {"--name", name});
        const auto search = knr::testing::RunCommand(args, {"DISPLAY=" + name_});
        if (search.exitCode != 0) return {};
        return search.output.substr(0, search.output.find('\n'));
    }

    // The window a window is transient for (its owner, as WM_TRANSIENT_FOR names it), as a
    // decimal id; empty when it has none or xprop (which comes with chromium) is missing.
    std::string OwnerOf(const std::string& window) const {
        const auto prop = knr::testing::RunCommand({"xprop", "-id", window, "WM_TRANSIENT_FOR"}, {"DISPLAY=" + name_});
        const size_t hash = prop.output.find("# 0x");
        if (prop.exitCode != 0 || hash == std::string::npos) return {};
        return std::to_string(std::stoul(prop.output.substr(hash + 2), nullptr, 16));
    }

    // Waits (at most 30 seconds) for a visible window whose title contains name, focuses it
    // and runs the xdotool actions on it; false when no such window came or an action failed.
    bool Type(const std::string& name, const std::vector<std::vector<std::string>>& actions) const {
        const std::string window = FindWindow(name);
        if (window.empty()) return false;
        Xdotool({"windowfocus", "--sync", window});
        for (const auto& action : actions) {
            if (Xdotool(action).exitCode != 0) return false;
        }
        return true;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace knr::test
