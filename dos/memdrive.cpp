// A drive held in memory.
#include "dos/memdrive.h"

#include <algorithm>
#include <cstring>

#include "dos/detail/names.h"

namespace dos {

struct MemDrive::Node {
  bool is_dir = false;
  std::shared_ptr<std::vector<std::uint8_t>> data;  // shared with open streams
  std::map<std::string, std::unique_ptr<Node>> children;
};

namespace {

std::uint64_t Used(const MemDrive::Node& n) {
  std::uint64_t sum = n.data ? n.data->size() : 0;
  for (const auto& [name, child] : n.children) sum += Used(*child);
  return sum;
}

std::string KeyOf(const MemDrive::Node* n) {
  return "mem:" + std::to_string(reinterpret_cast<std::uintptr_t>(n));
}

// A DOS path on the drive, from the root whatever it says.
Result<DosPath> PathOf(std::string_view text) {
  auto parsed = detail::ParseName(text, false);
  if (!parsed) return parsed.error();
  DosPath out;
  for (auto& c : parsed->components) {
    if (c == ".") continue;
    if (c == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

class MemStream : public Stream {
 public:
  MemStream(MemDrive* drive, std::shared_ptr<std::vector<std::uint8_t>> data, OpenMode mode)
      : drive_(drive), data_(std::move(data)), mode_(mode) {}

  Result<std::size_t> Read(std::span<std::uint8_t> buf) override {
    if (drive_->not_ready_) return Error::kDiskNotReady;
    if (!Reads(mode_)) return Error::kBadFileMode;
    if (pos_ >= data_->size()) return std::size_t{0};
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), data_->size() - pos_));
    std::memcpy(buf.data(), data_->data() + pos_, n);
    pos_ += n;
    return n;
  }

  Error Write(std::span<const std::uint8_t> bytes) override {
    if (drive_->not_ready_) return Error::kDiskNotReady;
    if (!Writes(mode_)) return Error::kBadFileMode;
    if (drive_->write_protected_) return Error::kPermissionDenied;
    if (mode_ == OpenMode::kAppend) pos_ = data_->size();
    const std::uint64_t end = pos_ + bytes.size();
    if (end > data_->size()) {
      const std::uint64_t grow = end - data_->size();
      const std::uint64_t used = drive_->UsedBytes();
      if (used + grow > drive_->capacity_) return Error::kDiskFull;
      data_->resize(static_cast<std::size_t>(end));
    }
    std::memcpy(data_->data() + pos_, bytes.data(), bytes.size());
    pos_ = end;
    return Error::kNone;
  }

  Error Seek(std::uint64_t pos) override {
    if (drive_->not_ready_) return Error::kDiskNotReady;
    pos_ = pos;
    return Error::kNone;
  }

  Result<std::uint64_t> Tell() override { return pos_; }

  Result<std::uint64_t> Length() override {
    if (drive_->not_ready_) return Error::kDiskNotReady;
    return static_cast<std::uint64_t>(data_->size());
  }

  Error Close() override { return Error::kNone; }

 private:
  MemDrive* drive_;
  std::shared_ptr<std::vector<std::uint8_t>> data_;
  OpenMode mode_;
  std::uint64_t pos_ = 0;
};

// A staged file: its bytes held apart until Commit puts them at the path.
class MemStagedStream : public MemStream {
 public:
  MemStagedStream(MemDrive* drive, std::shared_ptr<std::vector<std::uint8_t>> data, DosPath path)
      : MemStream(drive, data, OpenMode::kBinary), drive_(drive), data_(std::move(data)), path_(std::move(path)) {}

  Error Close() override {
    data_.reset();
    return Error::kNone;
  }

  Error Commit() override {
    if (!data_) return Error::kBadFileNumber;
    auto data = std::move(data_);
    if (Error e = drive_->Writable(); e != Error::kNone) return e;
    auto parent = drive_->Parent(path_);
    if (!parent) return parent.error();
    auto& leaf = (*parent)->children[path_.back()];
    if (leaf && leaf->is_dir) return Error::kPathFileAccess;
    if (!leaf) leaf = std::make_unique<MemDrive::Node>();
    leaf->data = std::make_shared<std::vector<std::uint8_t>>(*data);
    return Error::kNone;
  }

 private:
  MemDrive* drive_;
  std::shared_ptr<std::vector<std::uint8_t>> data_;
  DosPath path_;
};

MemDrive::MemDrive(std::uint64_t capacity_bytes) : root_(std::make_unique<Node>()), capacity_(capacity_bytes) {
  root_->is_dir = true;
}

MemDrive::~MemDrive() = default;

std::uint64_t MemDrive::UsedBytes() const {
  std::uint64_t sum = Used(*root_);
  for (const auto& w : staged_)
    if (const auto d = w.lock()) sum += d->size();
  return sum;
}

Error MemDrive::Writable() const {
  if (not_ready_) return Error::kDiskNotReady;
  if (write_protected_) return Error::kPermissionDenied;
  return Error::kNone;
}

Result<MemDrive::Node*> MemDrive::Find(const DosPath& path) const {
  if (not_ready_) return Error::kDiskNotReady;
  Node* n = root_.get();
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!n->is_dir) return Error::kPathNotFound;
    auto it = n->children.find(path[i]);
    if (it == n->children.end()) return i + 1 == path.size() ? Error::kFileNotFound : Error::kPathNotFound;
    n = it->second.get();
  }
  return n;
}

Result<MemDrive::Node*> MemDrive::Parent(const DosPath& path) const {
  auto p = Find(DosPath(path.begin(), path.end() - 1));
  if (!p) return p.error() == Error::kFileNotFound ? Error::kPathNotFound : p.error();
  if (!(*p)->is_dir) return Error::kPathNotFound;
  return p;
}

Error MemDrive::AddFile(std::string_view path, std::string_view bytes) {
  auto p = PathOf(path);
  if (!p) return p.error();
  if (p->empty()) return Error::kBadFileName;
  Node* n = root_.get();
  for (std::size_t i = 0; i + 1 < p->size(); ++i) {
    auto& child = n->children[(*p)[i]];
    if (!child) {
      child = std::make_unique<Node>();
      child->is_dir = true;
    }
    if (!child->is_dir) return Error::kPathNotFound;
    n = child.get();
  }
  auto& leaf = n->children[p->back()];
  if (leaf && leaf->is_dir) return Error::kPathFileAccess;
  leaf = std::make_unique<Node>();
  leaf->data = std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return Error::kNone;
}

Error MemDrive::AddDir(std::string_view path) {
  auto p = PathOf(path);
  if (!p) return p.error();
  Node* n = root_.get();
  for (const auto& c : *p) {
    auto& child = n->children[c];
    if (!child) {
      child = std::make_unique<Node>();
      child->is_dir = true;
    }
    if (!child->is_dir) return Error::kPathNotFound;
    n = child.get();
  }
  return Error::kNone;
}

std::optional<std::string> MemDrive::Contents(std::string_view path) const {
  auto p = PathOf(path);
  if (!p) return std::nullopt;
  const Node* n = root_.get();
  for (const auto& c : *p) {
    auto it = n->children.find(c);
    if (it == n->children.end()) return std::nullopt;
    n = it->second.get();
  }
  if (n->is_dir) return std::nullopt;
  return std::string(n->data->begin(), n->data->end());
}

Result<EntryInfo> MemDrive::Stat(const DosPath& path) {
  auto n = Find(path);
  if (!n) return n.error();
  EntryInfo info;
  info.is_dir = (*n)->is_dir;
  info.size = (*n)->is_dir ? 0 : (*n)->data->size();
  info.key = KeyOf(*n);
  return info;
}

Result<std::unique_ptr<Stream>> MemDrive::Open(const DosPath& path, OpenMode mode) {
  if (not_ready_) return Error::kDiskNotReady;
  if (path.empty()) return Error::kPathFileAccess;
  auto parent = Parent(path);
  if (!parent) return parent.error();
  auto& children = (*parent)->children;
  auto it = children.find(path.back());
  if (it != children.end()) {
    Node* n = it->second.get();
    if (n->is_dir) return Error::kPathFileAccess;
    if (Writes(mode) && mode != OpenMode::kBinary && mode != OpenMode::kRandom && write_protected_)
      return Error::kPermissionDenied;
    if (mode == OpenMode::kOutput) n->data->clear();
    return std::unique_ptr<Stream>(new MemStream(this, n->data, mode));
  }
  if (mode == OpenMode::kInput) return Error::kFileNotFound;
  if (Error e = Writable(); e != Error::kNone) return e;
  auto node = std::make_unique<Node>();
  node->data = std::make_shared<std::vector<std::uint8_t>>();
  auto data = node->data;
  children[path.back()] = std::move(node);
  return std::unique_ptr<Stream>(new MemStream(this, data, mode));
}

Result<std::unique_ptr<Stream>> MemDrive::Stage(const DosPath& path) {
  if (not_ready_) return Error::kDiskNotReady;
  if (path.empty()) return Error::kPathFileAccess;
  auto parent = Parent(path);
  if (!parent) return parent.error();
  const auto it = (*parent)->children.find(path.back());
  if (it != (*parent)->children.end() && it->second->is_dir) return Error::kPathFileAccess;
  if (Error e = Writable(); e != Error::kNone) return e;
  auto data = std::make_shared<std::vector<std::uint8_t>>();
  std::erase_if(staged_, [](const auto& w) { return w.expired(); });
  staged_.push_back(data);
  return std::unique_ptr<Stream>(new MemStagedStream(this, std::move(data), path));
}

Result<std::vector<DirEntry>> MemDrive::ReadDir(const DosPath& dir) {
  auto n = Find(dir);
  if (!n) return n.error() == Error::kFileNotFound ? Error::kPathNotFound : n.error();
  if (!(*n)->is_dir) return Error::kPathNotFound;
  std::vector<DirEntry> out;
  for (const auto& [name, child] : (*n)->children)
    out.push_back({name, child->is_dir, child->is_dir ? 0 : child->data->size()});
  return out;  // std::map keeps them sorted
}

Error MemDrive::Remove(const DosPath& path) {
  if (path.empty()) return Error::kPathFileAccess;
  auto n = Find(path);
  if (!n) return n.error();
  if ((*n)->is_dir) return Error::kPathFileAccess;
  if (Error e = Writable(); e != Error::kNone) return e;
  (*Parent(path))->children.erase(path.back());
  return Error::kNone;
}

Error MemDrive::Rename(const DosPath& from, const DosPath& to) {
  if (from.empty() || to.empty()) return Error::kPathFileAccess;
  auto n = Find(from);
  if (!n) return n.error();
  if ((*n)->is_dir) return Error::kPathFileAccess;
  auto dest = Parent(to);
  if (!dest) return dest.error();
  if ((*dest)->children.count(to.back())) return Error::kFileExists;
  if (Error e = Writable(); e != Error::kNone) return e;
  auto& src_children = (*Parent(from))->children;
  auto node = std::move(src_children[from.back()]);
  src_children.erase(from.back());
  (*dest)->children[to.back()] = std::move(node);
  return Error::kNone;
}

Result<std::uint64_t> MemDrive::FreeBytes() {
  if (not_ready_) return Error::kDiskNotReady;
  const std::uint64_t used = UsedBytes();
  return used >= capacity_ ? 0 : capacity_ - used;
}

Result<std::filesystem::path> MemDrive::HostDirectory(const DosPath&) { return Error::kDeviceUnavailable; }

}  // namespace dos
