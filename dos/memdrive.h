// A drive held in memory, for tests of the layers above: files and
// directories under canonical DOS names, a capacity (writes past it fail
// with 61 disk full), and switches that make the drive write-protected (70)
// or not ready (71), so that every recovery path can be driven.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/drive.h"

namespace dos {

class MemDrive : public Drive {
 public:
  explicit MemDrive(std::uint64_t capacity_bytes = 1u << 30);
  ~MemDrive() override;

  // Test set-up and inspection; path is a DOS path on this drive
  // ("\DATA\X.CHI"), parsed like any name.  AddFile creates missing
  // directories and replaces an existing file.
  Error AddFile(std::string_view path, std::string_view bytes);
  Error AddDir(std::string_view path);
  std::optional<std::string> Contents(std::string_view path) const;

  void SetWriteProtected(bool on) { write_protected_ = on; }
  void SetNotReady(bool on) { not_ready_ = on; }
  void SetCapacity(std::uint64_t bytes) { capacity_ = bytes; }
  std::uint64_t UsedBytes() const;

  Result<EntryInfo> Stat(const DosPath& path) override;
  Result<std::unique_ptr<Stream>> Open(const DosPath& path, OpenMode mode) override;
  Result<std::unique_ptr<Stream>> Stage(const DosPath& path) override;
  Result<std::vector<DirEntry>> ReadDir(const DosPath& dir) override;
  Error Remove(const DosPath& path) override;
  Error Rename(const DosPath& from, const DosPath& to) override;
  Result<std::uint64_t> FreeBytes() override;
  Result<std::filesystem::path> HostDirectory(const DosPath& dir) override;

  struct Node;

 private:
  friend class MemStream;
  friend class MemStagedStream;
  Result<Node*> Find(const DosPath& path) const;
  Result<Node*> Parent(const DosPath& path) const;
  Error Writable() const;

  std::unique_ptr<Node> root_;
  // The contents of staged files not yet in place (they take room too).
  std::vector<std::weak_ptr<std::vector<std::uint8_t>>> staged_;
  std::uint64_t capacity_;
  bool write_protected_ = false;
  bool not_ready_ = false;
};

}  // namespace dos
