// Character devices: the screen sink and the printer destinations.
#include "dos/detail/devices.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/detail/fdio.h"
#include "dos/detail/hosterror.h"

extern char** environ;

namespace dos::detail {

namespace {

// What every output-only device shares.
class OutputDevice : public Stream {
 public:
  Result<std::size_t> Read(std::span<std::uint8_t>) override { return Error::kBadFileMode; }
  Error Seek(std::uint64_t) override { return Error::kNone; }
  Result<std::uint64_t> Tell() override { return std::uint64_t{0}; }
  Result<std::uint64_t> Length() override { return std::uint64_t{0}; }
  bool IsDevice() const override { return true; }
};

class ScreenStream : public OutputDevice {
 public:
  explicit ScreenStream(ScreenSink* sink) : sink_(sink) {}
  Error Write(std::span<const std::uint8_t> data) override {
    sink_->WriteScreen(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return Error::kNone;
  }
  Error Close() override { return Error::kNone; }

 private:
  ScreenSink* sink_;
};

class PrinterFile : public OutputDevice {
 public:
  explicit PrinterFile(int fd) : fd_(fd) {}
  ~PrinterFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Error Write(std::span<const std::uint8_t> data) override { return WriteAll(fd_, data); }
  Error Close() override { return CloseOnce(fd_); }

 private:
  int fd_;
};

// The byte stream goes to a command's standard input through a socket pair,
// so that a command that has gone away gives an error (57), never SIGPIPE.
class PrinterCommand : public OutputDevice {
 public:
  explicit PrinterCommand(std::string command) : command_(std::move(command)) {}
  ~PrinterCommand() override { (void)Close(); }

  Error Write(std::span<const std::uint8_t> data) override {
    if (fd_ < 0) {
      if (Error e = Start(); e != Error::kNone) return e;
    }
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error::kDeviceIo;
      }
      done += static_cast<std::size_t>(n);
    }
    return Error::kNone;
  }

  Error Close() override {
    if (fd_ < 0) return Error::kNone;
    ::close(fd_);
    fd_ = -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) return Error::kDeviceIo;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Error::kNone : Error::kDeviceIo;
  }

 private:
  Error Start() {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return Error::kDeviceUnavailable;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, sv[1], 0);
    const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
    const int rc = ::posix_spawn(&pid_, "/bin/sh", &fa, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(sv[1]);
    if (rc != 0) {
      ::close(sv[0]);
      return Error::kDeviceUnavailable;
    }
    ::shutdown(sv[0], SHUT_RD);
    fd_ = sv[0];
    return Error::kNone;
  }

  std::string command_;
  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace

std::unique_ptr<Stream> MakeScreenStream(ScreenSink* sink) { return std::make_unique<ScreenStream>(sink); }

namespace {

int OpenPrinterFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
}

}  // namespace

Result<std::unique_ptr<Stream>> MakePrinterStream(const std::string& destination) {
  if (!destination.empty() && destination[0] == '|')
    return std::unique_ptr<Stream>(std::make_unique<PrinterCommand>(destination.substr(1)));
  const int fd = OpenPrinterFile(destination);
  if (fd < 0) return Error::kDeviceUnavailable;
  return std::unique_ptr<Stream>(std::make_unique<PrinterFile>(fd));
}

Error CheckPrinterFile(const std::string& path) {
  const int fd = OpenPrinterFile(path);
  if (fd >= 0) {
    ::close(fd);
    return Error::kNone;
  }
  switch (errno) {
    case ENOENT:
    case ENOTDIR: return Error::kPathNotFound;  // a folder on the way is missing (or is a file)
    case EISDIR: return Error::kPathFileAccess;
    default: {
      // A folder or file that may not be written, a read-only disk: 70;
      // a full disk 61, an I/O error 72; anything else the device is
      // unavailable.
      const Error e = FromErrno(errno, Target::kDirectory);
      return e == Error::kPathFileAccess ? Error::kDeviceUnavailable : e;
    }
  }
}

}  // namespace dos::detail
