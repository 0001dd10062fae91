// The DOS: drives, the name resolver's front half (drive, current directory,
// ".."), files and handles, devices, listings and the environment.
#include "dos/dos.h"

#include <algorithm>
#include <system_error>

#include "dos/detail/devices.h"
#include "dos/detail/handle.h"
#include "dos/detail/names.h"
#include "dos/hostdrive.h"

namespace dos {

namespace {

enum class Device { kNone, kScreen, kPrn, kPrnPort, kProgram };

constexpr std::array<const char*, 4> kPrograms = {"QEVOMIR", "KORU", "KOV", "BELUGO"};

bool IsProgramFile(std::string_view leaf) {
  const auto dot = leaf.find('.');
  if (dot == std::string_view::npos || leaf.substr(dot + 1) != "EXE") return false;
  const auto base = leaf.substr(0, dot);
  return std::any_of(kPrograms.begin(), kPrograms.end(), [&](const char* p) { return base == p; });
}

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

}  // namespace

bool Writes(OpenMode m) { return m != OpenMode::kInput; }
bool Reads(OpenMode m) { return m == OpenMode::kInput || m == OpenMode::kBinary || m == OpenMode::kRandom; }

// ---------------------------------------------------------------- File

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (is_open()) (void)Close();
    h_ = std::move(other.h_);
  }
  return *this;
}

File::~File() {
  if (is_open()) (void)Close();
}

bool File::is_open() const { return h_ && h_->file; }
bool File::is_device() const { return is_open() && h_->file->stream->IsDevice(); }
OpenMode File::mode() const { return is_open() ? h_->file->mode : OpenMode::kInput; }

Result<std::size_t> File::Read(std::span<std::uint8_t> buf) {
  if (!is_open()) return Error::kBadFileNumber;
  if (!Reads(h_->file->mode)) return Error::kBadFileMode;
  return h_->file->stream->Read(buf);
}

Error File::Write(std::span<const std::uint8_t> data) {
  if (!is_open()) return Error::kBadFileNumber;
  if (!Writes(h_->file->mode)) return Error::kBadFileMode;
  return h_->file->stream->Write(data);
}

Error File::Write(std::string_view bytes) {
  return Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Error File::Seek(std::uint64_t pos) {
  if (!is_open()) return Error::kBadFileNumber;
  return h_->file->stream->Seek(pos);
}

Result<std::uint64_t> File::Tell() {
  if (!is_open()) return Error::kBadFileNumber;
  return h_->file->stream->Tell();
}

Result<std::uint64_t> File::Length() {
  if (!is_open()) return Error::kBadFileNumber;
  return h_->file->stream->Length();
}

Error File::Close() {
  if (!is_open()) return Error::kBadFileNumber;
  std::shared_ptr<detail::OpenFile> f = std::move(h_->file);
  if (f.use_count() > 1) return Error::kNone;  // another handle still reaches it
  std::unique_ptr<Stream> s = std::move(f->stream);
  return s->Close();
}

Error File::Commit() {
  if (!is_open()) return Error::kBadFileNumber;
  std::shared_ptr<detail::OpenFile> f = std::move(h_->file);
  if (f.use_count() > 1) return Error::kNone;  // another handle still reaches it
  std::unique_ptr<Stream> s = std::move(f->stream);
  return s->Commit();
}

// ---------------------------------------------------------------- Dos

struct Dos::Location {
  int drive = 0;
  DosPath path;
  bool trailing = false;   // ended in "\" or was a bare drive
  bool names_dir = false;  // trailing, or ended in "." or ".."
  Device device = Device::kNone;
};

Dos::Dos() = default;

Dos::Dos(const Config& config) {
  for (int d = 0; d < 26; ++d) {
    if (config.drives[d].empty()) continue;
    HostDrive::Options o;
    if (d == 0) {
      o.overlay_name = "PARMETER";
      o.overlay_dir = config.parmeter;
      if (config.create_drive_a) {
        std::error_code ec;
        std::filesystem::create_directories(config.drives[d], ec);
      }
    }
    drives_[d] = std::make_unique<HostDrive>(config.drives[d], std::move(o));
    if (!config.dirs[d].empty()) {
      if (auto p = detail::ParseName(config.dirs[d], false); p && p->drive == 0) {
        for (auto& c : p->components) {
          if (c == ".") continue;
          if (c == "..") {
            if (!cwd_[d].empty()) cwd_[d].pop_back();
          } else {
            cwd_[d].push_back(c);
          }
        }
      }
    }
  }
  if (const int c = DriveIndex(config.current_drive); c >= 0) current_ = c;
  env_ = config.env;
  printer_ = config.printer;
  parmeter_ = config.parmeter;
  program_dir_ = config.program_dir;
}

Dos::~Dos() { CloseAll(); }

void Dos::Mount(char letter, std::unique_ptr<Drive> drive) {
  const int d = DriveIndex(letter);
  if (d < 0) return;
  drives_[d] = std::move(drive);
  cwd_[d].clear();
}

Drive* Dos::DriveOf(char letter) const {
  const int d = DriveIndex(letter);
  return d < 0 ? nullptr : drives_[d].get();
}

Error Dos::SetCurrentDrive(char letter) {
  const int d = DriveIndex(letter);
  if (d < 0 || !drives_[d]) return Error::kDeviceUnavailable;
  current_ = d;
  return Error::kNone;
}

std::string Dos::CurrentDir(char letter) const {
  const int d = DriveIndex(letter);
  std::string out = "\\";
  if (d < 0) return out;
  for (const auto& c : cwd_[d]) out += c + "\\";
  return out;
}

// The front half of the resolver: drive, current directory, "." and "..",
// devices.  The drive's own lookup does the rest; nothing else turns a name
// into a place.
Result<Dos::Location> Dos::Locate(std::string_view name, bool wildcards) const {
  Location loc;
  const std::string upper = detail::UpperAscii(name);
  if (!wildcards) {
    if (upper == "SCRN:") {
      loc.device = Device::kScreen;
      return loc;
    }
    if (upper == "PRN:") {
      loc.device = Device::kPrn;
      return loc;
    }
    if (upper == "PRNPORT:" && HasPrinterDevice()) {
      loc.device = Device::kPrnPort;
      return loc;
    }
  }
  auto parsed = detail::ParseName(name, wildcards);
  if (!parsed) return parsed.error();
  loc.drive = parsed->drive ? DriveIndex(parsed->drive) : current_;
  if (!drives_[loc.drive]) return Error::kDeviceUnavailable;
  if (!parsed->absolute) loc.path = cwd_[loc.drive];
  loc.trailing = parsed->trailing_separator;
  loc.names_dir = loc.trailing;
  for (auto& c : parsed->components) {
    loc.names_dir = c == "." || c == "..";
    if (c == ".") continue;
    if (c == "..") {
      if (!loc.path.empty()) loc.path.pop_back();  // stops at the root
      continue;
    }
    loc.path.push_back(std::move(c));
  }
  loc.names_dir = loc.names_dir || loc.trailing || loc.path.empty();
  if (!wildcards && !loc.names_dir) {
    const std::string& leaf = loc.path.back();
    const auto base = detail::BaseOf(leaf);
    if (base == "PRN") loc.device = Device::kPrn;
    else if (base == "PRNPORT" && HasPrinterDevice()) loc.device = Device::kPrnPort;
    else if (IsProgramFile(leaf)) loc.device = Device::kProgram;
  }
  return loc;
}

int Dos::FreeSlot() const {
  for (int i = 0; i < kMaxFiles; ++i)
    if (!table_[i] || !table_[i]->file) return i;
  return -1;
}

int Dos::OpenCount() const {
  int n = 0;
  for (const auto& h : table_)
    if (h && h->file) ++n;
  return n;
}

bool Dos::IsOpen(const std::string& key) const {
  return std::any_of(table_.begin(), table_.end(),
                     [&](const auto& h) { return h && h->file && h->file->key == key; });
}

Result<File> Dos::Adopt(std::unique_ptr<Stream> stream, OpenMode mode, std::string key) {
  const int slot = FreeSlot();
  if (slot < 0) {
    (void)stream->Close();
    return Error::kTooManyFiles;
  }
  auto f = std::make_shared<detail::OpenFile>();
  f->stream = std::move(stream);
  f->mode = mode;
  f->key = std::move(key);
  table_[slot] = std::make_shared<detail::Handle>();
  table_[slot]->file = std::move(f);
  return File(table_[slot]);
}

Error Dos::CheckPrinter() const {
  if (printer_.empty() || printer_[0] == '|') return Error::kNone;
  return detail::CheckPrinterFile(printer_);
}

Result<File> Dos::OpenSpool() {
  std::string t = GetEnv("TMP");
  if (t.find_first_not_of(' ') == std::string::npos) t = GetEnv("TEMP");
  t = detail::UpperAscii(t.substr(std::min(t.size(), t.find_first_not_of(' '))));
  if (t.size() == 1 && t != "\\") t += ":";
  if (t.find(':') == std::string::npos) t = std::string(1, CurrentDrive()) + ":" + t;
  if (t.back() != '\\') t += "\\";
  auto f = Open(t + "PRNSPOOL.TXT", OpenMode::kAppend);
  if (f) return f;
  return Open(std::string(1, CurrentDrive()) + ":\\PRNSPOOL.TXT", OpenMode::kAppend);
}

namespace {

// The open table's key of a file: its drive and the drive's own key.
std::string OpenKey(int drive, const std::string& file_key) {
  return std::string(1, static_cast<char>('A' + drive)) + "|" + file_key;
}

}  // namespace

Result<File> Dos::Open(std::string_view name, OpenMode mode) {
  auto loc = Locate(name, false);
  if (!loc) return loc.error();
  if (FreeSlot() < 0) return Error::kTooManyFiles;
  switch (loc->device) {
    case Device::kScreen:
      if (mode == OpenMode::kInput) return Error::kBadFileMode;
      if (screen_ == nullptr) return Error::kDeviceUnavailable;
      return Adopt(detail::MakeScreenStream(screen_), mode, {});
    case Device::kPrn:
    case Device::kPrnPort: {
      if (mode == OpenMode::kInput) return Error::kBadFileMode;
      if (!HasPrinterDevice()) return OpenSpool();
      auto s = detail::MakePrinterStream(printer_);
      if (!s) return s.error();
      return Adopt(std::move(*s), mode, {});
    }
    case Device::kProgram:
      return Error::kPathFileAccess;
    case Device::kNone:
      break;
  }
  auto key = FileKey(*loc, mode == OpenMode::kOutput || mode == OpenMode::kAppend);
  if (!key) return key.error();
  Drive* d = drives_[loc->drive].get();
  auto s = d->Open(loc->path, mode);
  if (!s) return s.error();
  if (key->empty()) {
    if (auto st = d->Stat(loc->path); st) *key = OpenKey(loc->drive, st->key);
  }
  return Adopt(std::move(*s), mode, std::move(*key));
}

Result<std::string> Dos::FileKey(const Location& loc, bool writing) {
  if (loc.trailing) return Error::kBadFileName;
  if (loc.names_dir) return Error::kPathFileAccess;
  auto st = drives_[loc.drive]->Stat(loc.path);
  if (!st) {
    if (st.error() != Error::kFileNotFound) return st.error();
    return std::string();
  }
  std::string key = OpenKey(loc.drive, st->key);
  if (writing && IsOpen(key)) return Error::kFileAlreadyOpen;
  return key;
}

Result<File> Dos::OpenStaged(std::string_view name) {
  auto loc = Locate(name, false);
  if (!loc) return loc.error();
  if (loc->device != Device::kNone) return Open(name, OpenMode::kBinary);
  if (FreeSlot() < 0) return Error::kTooManyFiles;
  auto key = FileKey(*loc, true);
  if (!key) return key.error();
  auto s = drives_[loc->drive]->Stage(loc->path);
  if (!s) return s.error();
  return Adopt(std::move(*s), OpenMode::kBinary, std::move(*key));
}

void Dos::CloseAll() {
  for (auto& h : table_) {
    if (h) h->file.reset();
    h.reset();
  }
}

Error Dos::ForceDup(File& target, const File& source) {
  if (!source.is_open() || !target.is_open()) return Error::kBadFileNumber;
  target.h_->file = source.h_->file;
  return Error::kNone;
}

Error Dos::Delete(std::string_view name) {
  auto loc = Locate(name, false);
  if (!loc) return loc.error();
  if (loc->device != Device::kNone) return Error::kPathFileAccess;
  if (loc->trailing) return Error::kBadFileName;
  if (loc->names_dir) return Error::kPathFileAccess;
  Drive* d = drives_[loc->drive].get();
  auto st = d->Stat(loc->path);
  if (!st) return st.error();
  if (IsOpen(std::string(1, static_cast<char>('A' + loc->drive)) + "|" + st->key)) return Error::kFileAlreadyOpen;
  return d->Remove(loc->path);
}

Error Dos::Rename(std::string_view from, std::string_view to) {
  auto a = Locate(from, false);
  if (!a) return a.error();
  auto b = Locate(to, false);
  if (!b) return b.error();
  if (a->device != Device::kNone || b->device != Device::kNone) return Error::kPathFileAccess;
  if (a->trailing || b->trailing) return Error::kBadFileName;
  if (a->names_dir || b->names_dir) return Error::kPathFileAccess;
  if (a->drive != b->drive) return Error::kRenameAcrossDisks;
  Drive* d = drives_[a->drive].get();
  auto st = d->Stat(a->path);
  if (!st) return st.error();
  if (IsOpen(std::string(1, static_cast<char>('A' + a->drive)) + "|" + st->key)) return Error::kFileAlreadyOpen;
  return d->Rename(a->path, b->path);
}

Result<std::string> Dos::ProgramBase(std::string_view name) const {
  auto loc = Locate(name, false);
  if (!loc) return loc.error();
  if (loc->device != Device::kProgram) return Error::kFileNotFound;
  return std::string(detail::BaseOf(loc->path.back()));
}

Result<Existence> Dos::Exists(std::string_view name) {
  auto loc = Locate(name, false);
  if (!loc) return loc.error();
  switch (loc->device) {
    case Device::kScreen:
    case Device::kPrn:
    case Device::kPrnPort: return Existence::kDevice;
    case Device::kProgram: return Existence::kProgram;
    case Device::kNone: break;
  }
  if (loc->trailing) return Error::kBadFileName;
  auto st = drives_[loc->drive]->Stat(loc->path);
  if (!st) return st.error() == Error::kFileNotFound ? Result<Existence>(Existence::kNotFound) : st.error();
  if (st->is_dir || st->is_special) return Error::kPathFileAccess;
  return Existence::kFile;
}

Result<Listing> Dos::List(std::string_view spec) {
  auto loc = Locate(spec, true);
  if (!loc) return loc.error();
  DosPath dir = loc->path;
  std::string pattern = "*.*";
  if (!loc->names_dir) {
    pattern = dir.back();
    dir.pop_back();
  }
  Drive* d = drives_[loc->drive].get();
  auto entries = d->ReadDir(dir);
  if (!entries) return entries.error();
  Listing out;
  if (!dir.empty()) {
    for (const char* dots : {".", ".."})
      if (detail::WildMatch(pattern, dots)) out.entries.push_back({dots, true, 0});
  }
  for (auto& e : *entries)
    if (detail::WildMatch(pattern, e.name)) out.entries.push_back(std::move(e));
  if (out.entries.empty()) return Error::kFileNotFound;
  auto free = d->FreeBytes();
  if (!free) return free.error();
  out.free_bytes = *free;
  const char letter = static_cast<char>('A' + loc->drive);
  out.current_dir = std::string(1, letter) + ":" + CurrentDir(letter);
  return out;
}

Result<std::uint64_t> Dos::FreeBytes(char letter) {
  const int d = letter == 0 ? current_ : DriveIndex(letter);
  if (d < 0 || !drives_[d]) return Error::kDeviceUnavailable;
  return drives_[d]->FreeBytes();
}

Error Dos::ChangeDir(std::string_view name) {
  auto loc = Locate(name, false);
  if (!loc) return loc.error();
  if (loc->device != Device::kNone) return Error::kPathNotFound;
  auto st = drives_[loc->drive]->Stat(loc->path);
  if (!st) return st.error() == Error::kFileNotFound ? Error::kPathNotFound : st.error();
  if (!st->is_dir) return Error::kPathNotFound;
  cwd_[loc->drive] = loc->path;
  return Error::kNone;
}

std::string Dos::GetEnv(std::string_view name) const {
  auto it = env_.find(detail::UpperAscii(name));
  return it == env_.end() ? std::string() : it->second;
}

void Dos::SetEnv(std::string_view name, std::string_view value) {
  if (value.empty()) env_.erase(detail::UpperAscii(name));
  else env_[detail::UpperAscii(name)] = std::string(value);
}

}  // namespace dos
