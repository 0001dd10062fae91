// A drive on a host directory.
//
// Each DOS component is looked up among the host entries of its directory as
// detail::MapDirectory sees them (case-insensitive, Shift-JIS <-> UTF-8,
// aliases for host names that are no 8.3 name); a new file gets the DOS name
// in upper case, as UTF-8.  Nothing is reached outside the host directory: a
// symbolic link is followed only when its target lies inside the directory;
// one that points outside (or nowhere) is left out of listings and refused
// with 75 when named.  Only regular files and directories are seen; a FIFO,
// socket or device node named directly gives 75 and is never opened in a way
// that could block.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "dos/drive.h"

namespace dos {

class HostDrive : public Drive {
 public:
  struct Options {
    // A directory of the root served read-only from another host directory
    // while the root has no entry of that name (drive A:'s \PARMETER\ falls
    // back to the tables shipped with the suite).  overlay_name is a
    // canonical DOS name; empty means none.
    std::string overlay_name;
    std::filesystem::path overlay_dir;
    // Replaces the host's free-space figure (tests).
    std::function<Result<std::uint64_t>()> free_space;
    // Replaces fsync(2) for staged outputs (tests count the waits).
    std::function<int(int fd)> sync;
  };

  explicit HostDrive(std::filesystem::path root);
  HostDrive(std::filesystem::path root, Options options);

  const std::filesystem::path& root() const { return root_; }

  Result<EntryInfo> Stat(const DosPath& path) override;
  Result<std::unique_ptr<Stream>> Open(const DosPath& path, OpenMode mode) override;
  Result<std::unique_ptr<Stream>> Stage(const DosPath& path) override;
  Result<std::vector<DirEntry>> ReadDir(const DosPath& dir) override;
  Error Remove(const DosPath& path) override;
  Error Rename(const DosPath& from, const DosPath& to) override;
  Result<std::uint64_t> FreeBytes() override;
  Result<std::filesystem::path> HostDirectory(const DosPath& dir) override;

 private:
  struct Found;
  Result<Found> Lookup(const DosPath& path) const;

  std::filesystem::path root_;
  Options options_;
};

}  // namespace dos
