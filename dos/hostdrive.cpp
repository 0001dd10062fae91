// A drive on a host directory: the only code that turns a DOS path into a
// host path.
#include "dos/hostdrive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "dos/detail/fdio.h"
#include "dos/detail/hosterror.h"
#include "dos/detail/names.h"
#include "dos/detail/sjis.h"

namespace dos {

namespace fs = std::filesystem;
using detail::FromErrno;
using detail::Target;

namespace {

// realpath(3); empty with errno set when the path does not resolve.
fs::path RealPath(const fs::path& p) {
  char* r = ::realpath(p.c_str(), nullptr);
  if (r == nullptr) return {};
  fs::path out(r);
  std::free(r);
  return out;
}

// The process's file-creation mask (read by setting it and back).
mode_t CurrentUmask() {
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

bool Within(const fs::path& real, const fs::path& limit) {
  auto [a, b] = std::mismatch(limit.begin(), limit.end(), real.begin(), real.end());
  (void)b;
  return a == limit.end();
}

std::string Key(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

Result<std::vector<std::string>> HostNames(const fs::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return FromErrno(errno);
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  return names;
}

class HostStream : public Stream {
 public:
  HostStream(int fd, bool can_read, bool can_write, Error write_refusal)
      : fd_(fd), can_read_(can_read), can_write_(can_write), write_refusal_(write_refusal) {}
  ~HostStream() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Result<std::size_t> Read(std::span<std::uint8_t> buf) override {
    if (!can_read_) return Error::kBadFileMode;
    for (;;) {
      const ssize_t n = ::read(fd_, buf.data(), buf.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return FromErrno(errno);
    }
  }

  Error Write(std::span<const std::uint8_t> data) override {
    if (!can_write_) return write_refusal_;
    return detail::WriteAll(fd_, data);
  }

  Error Seek(std::uint64_t pos) override {
    if (pos > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return Error::kPathFileAccess;
    if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return FromErrno(errno);
    return Error::kNone;
  }

  Result<std::uint64_t> Tell() override {
    const off_t p = ::lseek(fd_, 0, SEEK_CUR);
    if (p < 0) return FromErrno(errno);
    return static_cast<std::uint64_t>(p);
  }

  Result<std::uint64_t> Length() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return FromErrno(errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  Error Close() override { return detail::CloseOnce(fd_); }

 protected:
  int fd_;
  bool can_read_, can_write_;
  Error write_refusal_;
};

// A staged file: a host file beside its target whose name begins with "."
// (so that DOS never sees it), renamed onto the target when committed.
class StagedStream : public HostStream {
 public:
  StagedStream(int fd, fs::path temp, fs::path target, mode_t perms, std::function<int(int)> sync)
      : HostStream(fd, true, true, Error::kBadFileMode),
        temp_(std::move(temp)),
        target_(std::move(target)),
        perms_(perms),
        sync_(std::move(sync)) {}
  ~StagedStream() override { (void)Close(); }

  Error Close() override {
    const Error e = HostStream::Close();
    Discard();
    return e;
  }

  Error Commit() override {
    if (temp_.empty()) return Error::kBadFileNumber;
    Error e = Error::kNone;
    // On the disk before it takes the place of old contents (a crash then
    // leaves the old file or the new one whole); where none are at stake
    // nothing is waited for.
    if (ReplacesContents()) {
      const int r = sync_ ? sync_(fd_) : ::fsync(fd_);
      if (r != 0 && errno != EINVAL && errno != EROFS) e = FromErrno(errno);
    }
    (void)::fchmod(fd_, perms_);
    if (const Error c = HostStream::Close(); e == Error::kNone) e = c;
    if (e == Error::kNone && ::rename(temp_.c_str(), target_.c_str()) != 0) e = FromErrno(errno, Target::kDirectory);
    if (e != Error::kNone) {
      Discard();
      return e;
    }
    temp_.clear();
    return Error::kNone;
  }

 private:
  bool ReplacesContents() const {
    struct stat st;
    return ::stat(target_.c_str(), &st) == 0 && st.st_size > 0;
  }

  void Discard() {
    if (temp_.empty()) return;
    (void)::unlink(temp_.c_str());
    temp_.clear();
  }

  fs::path temp_, target_;
  mode_t perms_;
  std::function<int(int)> sync_;
};

}  // namespace

struct HostDrive::Found {
  fs::path entry;  // the directory entry itself (canonical parent + host name)
  fs::path real;   // what it resolves to, when it exists
  bool exists = false;
  bool read_only = false;  // inside the overlay
  struct stat st {};
};

HostDrive::HostDrive(fs::path root) : HostDrive(std::move(root), Options{}) {}

HostDrive::HostDrive(fs::path root, Options options)
    : root_(std::move(root)), options_(std::move(options)) {}

// The resolver: walks the DOS components through the host directories.
Result<HostDrive::Found> HostDrive::Lookup(const DosPath& path) const {
  const fs::path root = RealPath(root_);
  struct stat st;
  if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Error::kDiskNotReady;
  Found f;
  f.entry = f.real = root;
  f.exists = true;
  f.st = st;
  fs::path limit = root;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool last = i + 1 == path.size();
    const fs::path cur = f.real;
    auto names = HostNames(cur);
    if (!names) return names.error();
    const auto mapped = detail::MapDirectory(std::move(*names));
    const auto it = std::find_if(mapped.begin(), mapped.end(),
                                 [&](const detail::MappedEntry& e) { return e.dos == path[i]; });
    if (it == mapped.end()) {
      if (i == 0 && !options_.overlay_name.empty() && path[0] == options_.overlay_name) {
        const fs::path real = RealPath(options_.overlay_dir);
        if (!real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
          f.entry = f.real = limit = real;
          f.st = st;
          f.read_only = true;
          continue;
        }
      }
      if (!last) return Error::kPathNotFound;
      const auto host_name = detail::SjisToUtf8(path[i]);
      if (!host_name) return Error::kBadFileName;
      f.entry = cur / *host_name;
      f.real.clear();
      f.exists = false;
      return f;
    }
    f.entry = cur / it->host;
    struct stat lst;
    if (::lstat(f.entry.c_str(), &lst) != 0) return FromErrno(errno);
    if (S_ISLNK(lst.st_mode)) {
      // A link is followed only to a place inside the drive.
      f.real = RealPath(f.entry);
      if (f.real.empty()) return Error::kPathFileAccess;
      if (!Within(f.real, limit)) return Error::kPathFileAccess;
      if (::stat(f.real.c_str(), &f.st) != 0) return FromErrno(errno);
    } else {
      f.real = f.entry;  // in a directory already resolved
      f.st = lst;
    }
    if (!last && !S_ISDIR(f.st.st_mode)) return Error::kPathNotFound;
  }
  return f;
}

Result<EntryInfo> HostDrive::Stat(const DosPath& path) {
  auto f = Lookup(path);
  if (!f) return f.error();
  if (!f->exists) return Error::kFileNotFound;
  EntryInfo info;
  info.is_dir = S_ISDIR(f->st.st_mode);
  info.is_special = !info.is_dir && !S_ISREG(f->st.st_mode);
  info.size = static_cast<std::uint64_t>(f->st.st_size);
  info.key = Key(f->st);
  return info;
}

Result<std::unique_ptr<Stream>> HostDrive::Open(const DosPath& path, OpenMode mode) {
  auto f = Lookup(path);
  if (!f) return f.error();
  const bool reads = Reads(mode), writes = Writes(mode);
  int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
  switch (mode) {
    case OpenMode::kInput: flags |= O_RDONLY; break;
    case OpenMode::kOutput: flags |= O_WRONLY | O_TRUNC; break;
    case OpenMode::kAppend: flags |= O_WRONLY | O_APPEND; break;
    case OpenMode::kBinary:
    case OpenMode::kRandom: flags |= O_RDWR; break;
  }
  if (!f->exists) {
    if (mode == OpenMode::kInput) return Error::kFileNotFound;
    if (f->read_only) return Error::kPermissionDenied;
    const int fd = ::open(f->entry.c_str(), (flags & ~O_TRUNC) | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return FromErrno(errno, Target::kDirectory);
    return std::unique_ptr<Stream>(new HostStream(fd, reads, writes, Error::kBadFileMode));
  }
  if (!S_ISREG(f->st.st_mode)) return Error::kPathFileAccess;
  const bool binary = mode == OpenMode::kBinary || mode == OpenMode::kRandom;
  const int read_only_flags = (flags & ~(O_RDWR | O_WRONLY | O_TRUNC | O_APPEND)) | O_RDONLY;
  bool can_write = writes;
  Error refusal = Error::kBadFileMode;
  int fd = -1;
  // O_NONBLOCK: a FIFO swapped in since the check cannot block the open.
  if (writes && f->read_only) {
    if (!binary) return Error::kPermissionDenied;
    can_write = false;
    refusal = Error::kPermissionDenied;
    fd = ::open(f->real.c_str(), read_only_flags | O_NONBLOCK);
  } else {
    fd = ::open(f->real.c_str(), flags | O_NONBLOCK);
    if (fd < 0 && binary && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      // A data file that may not be written (a read-only file, a read-only
      // disk) is still read; writing to it gives the error the open would have.
      refusal = FromErrno(errno);
      can_write = false;
      fd = ::open(f->real.c_str(), read_only_flags | O_NONBLOCK);
    }
  }
  if (fd < 0) return FromErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error::kPathFileAccess;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<Stream>(new HostStream(fd, reads, can_write, refusal));
}

Result<std::unique_ptr<Stream>> HostDrive::Stage(const DosPath& path) {
  auto f = Lookup(path);
  if (!f) return f.error();
  if (path.empty()) return Error::kPathFileAccess;
  if (f->read_only) return Error::kPermissionDenied;
  // The file itself takes the new contents (through a link inside the drive,
  // the file it leads to), with its permissions.
  fs::path target = f->entry;
  mode_t perms = 0666 & ~CurrentUmask();
  if (f->exists) {
    if (!S_ISREG(f->st.st_mode)) return Error::kPathFileAccess;
    target = f->real;
    if (::access(target.c_str(), W_OK) != 0) return FromErrno(errno);
    perms = f->st.st_mode & 07777;
  }
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".qev" +
                                                  std::to_string(::getpid()) + "-" + std::to_string(++counter));
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return std::unique_ptr<Stream>(new StagedStream(fd, temp, target, perms, options_.sync));
    if (errno != EEXIST) return FromErrno(errno, Target::kDirectory);
  }
  return Error::kPathFileAccess;
}

Result<std::vector<DirEntry>> HostDrive::ReadDir(const DosPath& dir) {
  auto f = Lookup(dir);
  if (!f) return f.error();
  if (!f->exists || !S_ISDIR(f->st.st_mode)) return Error::kPathNotFound;
  auto names = HostNames(f->real);
  if (!names) return names.error();
  const fs::path limit = f->read_only ? f->real : RealPath(root_);
  std::vector<DirEntry> out;
  for (const auto& e : detail::MapDirectory(std::move(*names))) {
    const fs::path real = RealPath(f->real / e.host);
    struct stat st;
    if (real.empty() || !Within(real, limit) || ::stat(real.c_str(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    out.push_back({e.dos, S_ISDIR(st.st_mode), S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size)});
  }
  if (dir.empty() && !options_.overlay_name.empty() &&
      std::none_of(out.begin(), out.end(), [&](const DirEntry& d) { return d.name == options_.overlay_name; })) {
    auto o = Lookup({options_.overlay_name});
    if (o && o->exists && o->read_only) out.push_back({options_.overlay_name, true, 0});
  }
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

Error HostDrive::Remove(const DosPath& path) {
  auto f = Lookup(path);
  if (!f) return f.error();
  if (!f->exists) return Error::kFileNotFound;
  if (path.empty() || S_ISDIR(f->st.st_mode)) return Error::kPathFileAccess;
  if (f->read_only) return Error::kPermissionDenied;
  if (::unlink(f->entry.c_str()) != 0) return FromErrno(errno, Target::kDirectory);
  return Error::kNone;
}

Error HostDrive::Rename(const DosPath& from, const DosPath& to) {
  auto a = Lookup(from);
  if (!a) return a.error();
  if (!a->exists) return Error::kFileNotFound;
  if (from.empty() || S_ISDIR(a->st.st_mode)) return Error::kPathFileAccess;
  auto b = Lookup(to);
  if (!b) return b.error();
  if (b->exists) return Error::kFileExists;
  if (a->read_only || b->read_only) return Error::kPermissionDenied;
  if (::renameat2(AT_FDCWD, a->entry.c_str(), AT_FDCWD, b->entry.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return FromErrno(errno, Target::kDirectory);
    if (::rename(a->entry.c_str(), b->entry.c_str()) != 0) return FromErrno(errno, Target::kDirectory);
  }
  return Error::kNone;
}

Result<std::uint64_t> HostDrive::FreeBytes() {
  const fs::path root = RealPath(root_);
  if (root.empty()) return Error::kDiskNotReady;
  if (options_.free_space) return options_.free_space();
  struct statvfs sv;
  if (::statvfs(root.c_str(), &sv) != 0) return FromErrno(errno);
  const auto blocks = static_cast<std::uint64_t>(sv.f_bavail);
  const auto size = static_cast<std::uint64_t>(sv.f_frsize);
  if (size != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / size)
    return std::numeric_limits<std::uint64_t>::max();
  return blocks * size;
}

Result<fs::path> HostDrive::HostDirectory(const DosPath& dir) {
  auto f = Lookup(dir);
  if (!f) return f.error();
  if (!f->exists || !S_ISDIR(f->st.st_mode)) return Error::kPathNotFound;
  return f->real;
}

}  // namespace dos
