// Where things are on this machine: the program's own file, the home folder, the XDG base
// directories and the temporary folder, and small file helpers the other platform units share.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace knr::platform {

// The running program's file (from /proc/self/exe); empty when it cannot be read.
std::string ExecutablePath();
// $HOME, else the password database's home of the effective user; empty when neither.
std::string HomeFolder();

enum class XdgFolder { Config, Data, Cache };
// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME when set to an absolute path, else
// ~/.config, ~/.local/share, ~/.cache. Empty when there is no home folder either.
std::string XdgFolderPath(XdgFolder which);
// $TMPDIR when set to an absolute path, else "/tmp"; no trailing "/".
std::string TempFolder();

// Creates the folder and its missing parents (mode 0700 for new ones). Answers 0 or errno.
int CreateFolders(const std::string& path);
// path without its trailing "/" characters; the root stays "/".
std::string WithoutTrailingSlashes(std::string path);
// The folder part of a path ("/a/b" -> "/a"; "b" -> "."; "/b" -> "/").
std::string ParentFolder(const std::string& path);
// Writes content to a temporary file of a unique name beside target, syncs it, renames it over
// target and syncs the folder, so target is either the old or the new file after a crash and
// concurrent writers never share a temporary file. Answers 0 or errno; on failure target is
// left as it was.
int ReplaceFileAtomically(const std::string& target, const std::string& content, mode_t mode);
// The whole regular file as bytes (at most kMaxInputBytes); none with errno set when it
// cannot be read, is not a regular file (EINVAL, EISDIR) or is larger (EFBIG).
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace knr::platform
