// Processes (starting a program file, running a command), the command tail,
// date and time.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/detail/hosterror.h"
#include "dos/detail/names.h"
#include "dos/detail/sjis.h"
#include "dos/dos.h"
#include "dos/hostdrive.h"

extern char** environ;

namespace dos {

namespace {

std::string ToHost(std::string_view sjis) {
  auto u = detail::SjisToUtf8(sjis);
  return u ? *u : std::string(sjis);
}

}  // namespace

void Dos::SetArguments(std::vector<std::string> frontend_options, std::vector<std::string> program_args) {
  frontend_options_ = std::move(frontend_options);
  std::string joined;
  for (std::size_t i = 0; i < program_args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += program_args[i];
  }
  auto sjis = detail::Utf8ToSjis(joined);
  tail_ = sjis ? *sjis : joined;
}

std::vector<std::string> Dos::ExportedEnvironment() const {
  std::vector<std::string> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view kv = *e;
    if (kv.rfind("QEV_", 0) == 0 && kv.rfind("QEV_CONFIG=", 0) != 0) continue;
    out.emplace_back(kv);
  }
  for (int d = 0; d < 26; ++d) {
    const std::string letter(1, static_cast<char>('A' + d));
    const auto* host = dynamic_cast<const HostDrive*>(drives_[d].get());
    std::error_code ec;
    out.push_back("QEV_DRIVE_" + letter + "=" + (host ? std::filesystem::absolute(host->root(), ec).string() : ""));
    if (host) out.push_back("QEV_DIR_" + letter + "=" + ToHost(CurrentDir(letter[0])));
  }
  out.push_back(std::string("QEV_CURRENT_DRIVE=") + CurrentDrive());
  out.push_back("QEV_PRINTER=" + printer_);
  out.push_back("QEV_PARMETER=" + parmeter_.string());
  for (const char* v : kDosVariables) out.push_back(std::string("QEV_") + v + "=" + ToHost(GetEnv(v)));
  return out;
}

Error Dos::StartProgram(std::string_view name) {
  auto base = ProgramBase(name);
  if (!base) return base.error();
  std::string binary_name = *base;
  for (auto& c : binary_name) c = static_cast<char>(c - 'A' + 'a');
  const std::filesystem::path binary = program_dir_ / binary_name;
  if (::access(binary.c_str(), X_OK) != 0) return Error::kFileNotFound;

  std::vector<std::string> args{binary.string()};
  args.insert(args.end(), frontend_options_.begin(), frontend_options_.end());
  const std::vector<std::string> env = ExportedEnvironment();
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  CloseAll();
  std::fflush(nullptr);
  ::execve(binary.c_str(), argv.data(), envp.data());
  return detail::FromErrno(errno);
}

Result<int> Dos::RunCommand(std::string_view command) {
  auto dir = drives_[current_] ? drives_[current_]->HostDirectory(cwd_[current_])
                               : Result<std::filesystem::path>(Error::kDeviceUnavailable);
  if (!dir) return dir.error();
  const std::string cmd = ToHost(command);
  const bool interactive = cmd.find_first_not_of(' ') == std::string::npos;
  std::vector<const char*> argv{"sh"};
  if (!interactive) {
    argv.push_back("-c");
    argv.push_back(cmd.c_str());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir->c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  // While the command runs, an interrupt from the terminal is the command's.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  std::fflush(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, "/bin/sh", &fa, &attr, const_cast<char* const*>(argv.data()), environ);
  int status = 0;
  if (rc == 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return detail::FromErrno(rc);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

DateTime Dos::Now() const {
  using namespace std::chrono;
  const system_clock::time_point now = clock_ ? clock_() : system_clock::now();
  const std::time_t t = system_clock::to_time_t(floor<seconds>(now + milliseconds(500)));
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string Dos::DateText(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

std::string Dos::TimeText(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

}  // namespace dos
