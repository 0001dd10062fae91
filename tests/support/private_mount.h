// Disks made for real, for the tests that need a small or a read-only one:
// a mount namespace of the process's own (so nothing of the machine's mounts
// changes) with a fresh tmpfs put over a folder.  Entered in a child process
// (testsupport::Spawn's in_child, or a forked test body): as root the mount
// namespace alone; otherwise, or where root may not make one (a container
// without CAP_SYS_ADMIN), a user namespace that maps the user onto itself,
// so a program started there runs as the same user without privileges.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

namespace detail {

inline bool PutProcFile(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  return ok;
}

}  // namespace detail

// Moves the calling process into a private mount namespace (mounts made
// from here on are its own and its children's); false where the machine
// allows none.  Call it in a child process only.
inline bool EnterPrivateMounts() {
  bool entered = ::unshare(CLONE_NEWNS) == 0;
  if (!entered) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    (void)detail::PutProcFile("/proc/self/setgroups", "deny");
    entered = detail::PutProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
              detail::PutProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
    if (!entered) return false;
  }
  // Nothing mounted here reaches the machine's namespace.
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Inside the private namespace: an empty disk of `bytes` over the folder
// `at` (what the folder holds is hidden while it is mounted).
inline bool MountDisk(const std::filesystem::path& at, std::size_t bytes) {
  const std::string opts = "size=" + std::to_string(bytes);
  return ::mount("tmpfs", at.c_str(), "tmpfs", 0, opts.c_str()) == 0;
}

// Inside the private namespace: the disk mounted at `at` becomes read-only
// (a write-protected disk: every write gives EROFS, whoever writes).
inline bool MakeDiskReadOnly(const std::filesystem::path& at) {
  return ::mount("none", at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Whether this machine lets a test make such disks: tried once, in a child,
// on a folder of its own (a machine may allow the namespace but not the
// mount in it).
inline bool PrivateMountsAllowed() {
  static const bool allowed = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "private-mount-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return false;
    const std::filesystem::path at = tmpl;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) ::_exit(EnterPrivateMounts() && MountDisk(at, 4096) && MakeDiskReadOnly(at) ? 0 : 1);
    int status = 0;
    const bool waited = ::waitpid(pid, &status, 0) == pid;
    std::error_code ec;
    std::filesystem::remove(at, ec);
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return allowed;
}

}  // namespace testsupport
