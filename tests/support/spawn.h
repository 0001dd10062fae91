// Runs a program of the build as a user would, for the tests and benchmarks
// that drive whole programs: argv and env (nothing of the caller's
// environment), in dir, with a minute at most, standard output and error
// into out_file (nowhere when empty).  Its exit status, -1 when it did not
// exit; use, when given, receives its resource use (wait4: ru_maxrss is its
// peak resident memory in KiB); in_child, when given, runs in the child just
// before the program starts (limits, namespaces, another user).
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

inline int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::filesystem::path& dir, const std::filesystem::path& out_file = {},
                 struct rusage* use = nullptr, const std::function<void()>& in_child = {}) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    const int fd = out_file.empty() ? ::open("/dev/null", O_WRONLY)
                                    : ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(127);
    if (in_child) in_child();
    ::alarm(60);
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    e.push_back(nullptr);
    ::execve(a[0], a.data(), e.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage r {};
  if (::wait4(pid, &status, 0, &r) != pid) return -1;
  if (use != nullptr) *use = r;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
