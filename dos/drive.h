// A DOS drive and the open files it hands out.
//
// A drive sees paths as lists of canonical DOS components (upper case, 8.3,
// Shift-JIS; see Dos for how a name becomes such a list): {} is the root,
// {"PARMETER", "TLSPHHS.PAR"} a file in a directory.  "." and ".." never
// reach a drive.  Two kinds exist: HostDrive (a host directory) and MemDrive
// (in memory, for tests of the layers above).  Only Dos calls drives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dos/error.h"

namespace dos {

// The kinds of open the programs use.
enum class OpenMode {
  kInput,   // sequential input: read only, the file must exist, never created
  kOutput,  // sequential output: created or emptied, write only
  kAppend,  // sequential appending: created when missing, writes go to the end
  kBinary,  // fixed-layout raw bytes: read and write, created when missing
  kRandom,  // fixed-length records: as kBinary (record arithmetic is the caller's)
};

bool Writes(OpenMode m);
bool Reads(OpenMode m);

using DosPath = std::vector<std::string>;

// An open file or device.  Positions and sizes are 64-bit.
class Stream {
 public:
  virtual ~Stream() = default;
  // Up to buf.size() bytes from the position; fewer (0 at the end) is no error.
  virtual Result<std::size_t> Read(std::span<std::uint8_t> buf) = 0;
  // All of data, or an error (61 disk full, ...); nothing is half-reported.
  virtual Error Write(std::span<const std::uint8_t> data) = 0;
  virtual Error Seek(std::uint64_t pos) = 0;
  virtual Result<std::uint64_t> Tell() = 0;
  // The file's length; a device writes out what it holds and reports 0.
  virtual Result<std::uint64_t> Length() = 0;
  // Releases the file; the error of a device that failed to take the data.
  // A staged file (Drive::Stage) closed this way is removed: its target
  // stays as it was.
  virtual Error Close() = 0;
  // A staged file: writes it out, closes it and puts it in place of its
  // target (an old file there is replaced); on any failure the staged file
  // is removed and the target stays as it was.  Any other stream: Close().
  virtual Error Commit() { return Close(); }
  virtual bool IsDevice() const { return false; }
};

struct EntryInfo {
  bool is_dir = false;
  bool is_special = false;  // neither a regular file nor a directory (a FIFO, ...)
  std::uint64_t size = 0;
  std::string key;  // identity of the file on its drive (for "already open")
};

struct DirEntry {
  std::string name;  // canonical DOS name, "X.CHI"; "." and ".." for a subdirectory
  bool is_dir = false;
  std::uint64_t size = 0;
};

class Drive {
 public:
  virtual ~Drive() = default;
  // 53 when the last component does not exist, 76 when a directory on the
  // way does not, 71 when the drive holds no disk (its host directory is gone).
  virtual Result<EntryInfo> Stat(const DosPath& path) = 0;
  virtual Result<std::unique_ptr<Stream>> Open(const DosPath& path, OpenMode mode) = 0;
  // A new, empty file for reading and writing that takes the place of path
  // only when committed (Stream::Commit); until then path, existing or not,
  // is untouched, and the file is seen by no listing or name.  75 when path
  // is a directory, a special file or a file that may not be written; 70
  // when the drive or directory is write-protected.
  virtual Result<std::unique_ptr<Stream>> Stage(const DosPath& path) = 0;
  // The entries of a directory, sorted by name, without "." and "..".
  virtual Result<std::vector<DirEntry>> ReadDir(const DosPath& dir) = 0;
  virtual Error Remove(const DosPath& path) = 0;
  // Within the drive; 58 when the new name exists.
  virtual Error Rename(const DosPath& from, const DosPath& to) = 0;
  virtual Result<std::uint64_t> FreeBytes() = 0;
  // The host directory of a directory of the drive (the working directory of
  // a command); 68 for a drive that has none.
  virtual Result<std::filesystem::path> HostDirectory(const DosPath& dir) = 0;
};

}  // namespace dos
