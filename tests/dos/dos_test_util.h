// Helpers for the DOS layer tests: scratch directories, small files, and a
// child process with a private mount namespace (for a tiny or read-only
// file system made for real).
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "dos/dos.h"
#include "dos/hostdrive.h"
#include "tests/support/private_mount.h"

namespace dostest {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "dos-test-XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    if (p == nullptr) std::abort();
    path_ = fs::path(p);
  }
  ~TempDir() {
    std::error_code ec;
    // Make everything writable again so that it can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& s) const { return path_ / s; }

 private:
  fs::path path_;
};

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A Dos with drive letter mapped to dir (and nothing else), current drive letter.
inline std::unique_ptr<dos::Dos> DosOn(char letter, const fs::path& dir, dos::HostDrive::Options o = {}) {
  auto d = std::make_unique<dos::Dos>();
  d->Mount(letter, std::make_unique<dos::HostDrive>(dir, std::move(o)));
  (void)d->SetCurrentDrive(letter);
  return d;
}

inline std::string ReadAll(dos::File& f) {
  std::string out;
  std::uint8_t buf[4096];
  for (;;) {
    auto n = f.Read(buf);
    if (!n || *n == 0) break;
    out.append(reinterpret_cast<char*>(buf), *n);
  }
  return out;
}

inline bool IsRoot() { return ::geteuid() == 0; }

// Runs body in a forked child: its exit code (or -1 when it did not exit)
// and the message it hands back.
struct ChildResult {
  int exit_code = -1;
  std::string message;
};
inline ChildResult InChild(const std::function<int(std::string*)>& body) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid < 0) return {-1, "fork failed"};
  if (pid == 0) {
    ::close(pipefd[0]);
    std::string msg;
    const int code = body(&msg);
    (void)!::write(pipefd[1], msg.data(), msg.size());
    ::_exit(code);
  }
  ::close(pipefd[1]);
  ChildResult r;
  char buf[512];
  for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;) r.message.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  else r.message = "child ended abnormally";
  return r;
}

// Runs body where file permissions apply: directly, or, when running as root,
// in a child process that has dropped to the unprivileged user 65534 (the
// files body needs must then be readable by others).  body returns "" on
// success or a description of what went wrong.
inline std::string WithPermissionsEnforced(const std::function<std::string()>& body) {
  if (!IsRoot()) return body();
  return InChild([&](std::string* msg) {
           if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
               ::setresuid(65534, 65534, 65534) != 0)
             *msg = "cannot drop privileges";
           else
             *msg = body();
           return 0;
         }).message;
}

// Inside InPrivateMount's body: makes the tmpfs read-only (a write-protected disk).
inline bool RemountReadOnly(const fs::path& mount_point) { return testsupport::MakeDiskReadOnly(mount_point); }

// Runs body in a child process that has its own mount namespace with a fresh
// tmpfs of size_bytes mounted at mount_point.  body returns "" on success or
// a description of what went wrong.  The result is nullopt when this machine
// does not allow such a namespace.
inline std::optional<std::string> InPrivateMount(const fs::path& mount_point, std::size_t size_bytes,
                                                 const std::function<std::string(const fs::path&)>& body) {
  constexpr int kUnavailable = 77;
  const ChildResult r = InChild([&](std::string* msg) {
    if (!testsupport::EnterPrivateMounts() || !testsupport::MountDisk(mount_point, size_bytes)) return kUnavailable;
    *msg = body(mount_point);
    return 0;
  });
  if (r.exit_code == kUnavailable) return std::nullopt;
  return r.message;
}

}  // namespace dostest
