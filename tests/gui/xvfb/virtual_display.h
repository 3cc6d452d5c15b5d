// Shared by the Xvfb tests: a virtual X server on a free display number, stopped with the
// test, and typing into a window of it with xdotool. There is no window manager, so a window
// is focused by hand before it gets keys.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "forensic/support/run_command.h"

extern char** environ;

namespace knr::test {

class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int number = 90; number < 120 && pid_ <= 0; ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
            name_ = ":" + std::to_string(number);
            std::vector<std::string> args = {"Xvfb", name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
            posix_spawn_file_actions_destroy(&actions);
            for (int i = 0; i < 100 && pid_ > 0 && !Ready(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const {
        return knr::testing::RunCommand({"xdotool", "getmouselocation"}, {"DISPLAY=" + name_}).exitCode == 0;
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Waits for a visible window whose title matches the regular expression windowName, focuses
// it and runs each xdotool action (its words after "xdotool") on it.
inline void TypeInto(const std::string& display, const std::string& windowName,
                     const std::vector<std::vector<std::string>>& actions) {
    const std::vector<std::string> env = {"DISPLAY=" + display};
    const auto search =
        knr::testing::RunCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", windowName}, env);
    ASSERT_EQ(search.exitCode, 0) << windowName << ": " << search.output;
    const std::string window = search.output.substr(0, search.output.find('\n'));
    knr::testing::RunCommand({"xdotool", "windowfocus", "--sync", window}, env);
    for (const auto& action : actions) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), action.begin(), action.end());
        ASSERT_EQ(knr::testing::RunCommand(argv, env).exitCode, 0);
    }
}

}  // namespace knr::test
