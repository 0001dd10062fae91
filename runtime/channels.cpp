// File channels on the DOS's files and devices.
#include "runtime/channels.h"

#include <algorithm>
#include <array>

#include "runtime/detail/print.h"
#include "runtime/detail/state.h"
#include "runtime/error.h"

namespace rt {

// Every DOS failure becomes its run-time error here.
[[noreturn]] void RaiseDosError(dos::Error e) { detail::Raise(dos::Code(e)); }

namespace {

using dos::OpenMode;
using detail::Channel;

constexpr int kBadFileNumber = 52;
constexpr int kBadFileMode = 54;
constexpr int kAlreadyOpen = 55;
constexpr int kFieldOverflow = 50;
constexpr int kBadRecordNumber = 63;
constexpr int kTooManyFiles = 67;
constexpr int kIllegalCall = 5;
constexpr int kOutOfMemory = 7;
// The most text an input channel holds: far beyond any text file of the
// suite (tables, settings, path files of some kilobytes), far below what
// would exhaust the machine.
constexpr std::size_t kMaxInputText = std::size_t{64} << 20;

void Check(dos::Error e) {
  if (e != dos::Error::kNone) RaiseDosError(e);
}

template <class T>
T Check(dos::Result<T> r) {
  if (!r) RaiseDosError(r.error());
  return std::move(r.value());
}

std::unique_ptr<Channel>& Slot(int n) {
  if (n < 1 || n > kMaxChannel) detail::Raise(kBadFileNumber);
  return detail::Run().channels[static_cast<std::size_t>(n - 1)];
}

// The open channel n, at the entry of a statement.
Channel& OpenChannel(int n) {
  detail::Enter();
  std::unique_ptr<Channel>& ch = Slot(n);
  if (!ch) detail::Raise(kBadFileNumber);
  return *ch;
}

bool IsText(OpenMode m) { return m == OpenMode::kOutput || m == OpenMode::kAppend; }

Channel& OutputChannel(int n) {
  Channel& ch = OpenChannel(n);
  if (!IsText(ch.mode)) detail::Raise(kBadFileMode);
  return ch;
}

// Reads the whole file of an input channel, up to its 1Ah end mark, at the
// first statement that reads it: an input open that only tests a file (is
// it there, may it be read, how long is it) reads none of it.
void Load(Channel& ch);

Channel& Loaded(Channel& ch) {
  if (ch.mode == OpenMode::kInput && !ch.reader) Load(ch);
  return ch;
}

Channel& InputChannel(int n) {
  Channel& ch = OpenChannel(n);
  if (ch.mode != OpenMode::kInput) detail::Raise(kBadFileMode);
  return Loaded(ch);
}

Channel& ByteChannel(int n) {
  Channel& ch = OpenChannel(n);
  if (ch.mode != OpenMode::kBinary && ch.mode != OpenMode::kRandom) detail::Raise(kBadFileMode);
  return ch;
}

void Load(Channel& ch) {
  std::array<std::uint8_t, 65536> buf;
  // Up to the end mark: nothing after it is read.
  for (;;) {
    const std::size_t n = Check(ch.file.Read(buf));
    if (n == 0) break;
    const std::size_t from = ch.text.size();
    ch.text.append(reinterpret_cast<const char*>(buf.data()), n);
    if (const std::size_t eof = ch.text.find('\x1a', from); eof != std::string::npos) {
      ch.text.resize(eof);
      break;
    }
    if (ch.text.size() > kMaxInputText) {
      ch.text.clear();
      detail::Raise(kOutOfMemory);
    }
  }
  ch.reader = std::make_unique<ItemReader>(ch.text);
  ch.base = 0;
}

// Runs a read of the item reader, its error at the current place.
template <class F>
auto Read(Channel& ch, F&& f) {
  try {
    return f(*ch.reader);
  } catch (const RuntimeError& e) {
    detail::Raise(e.code());
  }
}

// The position of the last CR or LF of s, npos when it has none.  A plain
// scan from the end: the bit-image bands printed through a channel are long.
std::size_t LastLineEnd(std::string_view s) {
  for (std::size_t i = s.size(); i-- > 0;)
    if (s[i] == '\r' || s[i] == '\n') return i;
  return std::string_view::npos;
}

void Emit(Channel& ch, const std::string& out) {
  if (out.empty()) return;
  Check(ch.file.Write(out));
  const std::size_t last = LastLineEnd(out);
  ch.column = last == std::string::npos ? ch.column + out.size() : out.size() - last - 1;
}

void ChannelItems(int n, std::span<const PrintItem> items, LineEnd end) {
  Channel& ch = OutputChannel(n);
  std::string out;
  std::uint64_t col = ch.column;  // bytes since the line end
  auto append = [&](std::string_view s) {
    out += s;
    const std::size_t last = LastLineEnd(s);
    col = last == std::string_view::npos ? col + s.size() : s.size() - last - 1;
  };
  for (const PrintItem& it : items) {
    switch (it.kind()) {
      case PrintItem::Kind::kText:
        append(it.text());
        break;
      case PrintItem::Kind::kZone: {
        const std::uint64_t next = (col / detail::kZoneWidth + 1) * detail::kZoneWidth;
        append(std::string(static_cast<std::size_t>(next - col), ' '));
        break;
      }
      case PrintItem::Kind::kTab: {
        const auto target = static_cast<std::uint64_t>(detail::TabColumn(it.n(), 0));
        if (col + 1 > target) append("\r\n");
        append(std::string(static_cast<std::size_t>(target - (col + 1)), ' '));
        break;
      }
      case PrintItem::Kind::kSpc:
        if (it.n() > 0) append(std::string(static_cast<std::size_t>(it.n()), ' '));
        break;
    }
  }
  if (end == kEnd) append("\r\n");
  Emit(ch, out);
}

void SeekTo(Channel& ch, std::uint64_t pos) {
  if (pos < 1) detail::Raise(kBadRecordNumber);
  if (ch.mode == OpenMode::kInput) {
    Loaded(ch);
    const std::uint64_t at = std::min<std::uint64_t>(pos - 1, ch.text.size());
    ch.reader = std::make_unique<ItemReader>(ch.text.substr(static_cast<std::size_t>(at)));
    ch.base = at;
    return;
  }
  Check(ch.file.Seek(pos - 1));
}

std::size_t ReadAt(Channel& ch, std::span<std::uint8_t> buf) {
  std::size_t done = 0;
  while (done < buf.size()) {
    const std::size_t n = Check(ch.file.Read(buf.subspan(done)));
    if (n == 0) break;
    done += n;
  }
  std::fill(buf.begin() + static_cast<std::ptrdiff_t>(done), buf.end(), std::uint8_t{0});
  return done;
}

}  // namespace

void Open(std::string_view name, dos::OpenMode mode, int n, int record_len) {
  detail::Enter();
  std::unique_ptr<Channel>& slot = Slot(n);
  if (slot) detail::Raise(kAlreadyOpen);
  if (mode == OpenMode::kRandom && (record_len < 1 || record_len > 32767)) detail::Raise(kIllegalCall);
  auto ch = std::make_unique<Channel>();
  ch->file = Check(detail::Run().dos->Open(name, mode));
  ch->mode = mode;
  ch->record_len = static_cast<std::uint64_t>(record_len);
  slot = std::move(ch);
}

void OpenStaged(std::string_view name, int n) {
  detail::Enter();
  std::unique_ptr<Channel>& slot = Slot(n);
  if (slot) detail::Raise(kAlreadyOpen);
  auto ch = std::make_unique<Channel>();
  ch->file = Check(detail::Run().dos->OpenStaged(name));
  ch->mode = OpenMode::kBinary;
  slot = std::move(ch);
}

void Commit(int n) {
  detail::Enter();
  std::unique_ptr<Channel>& slot = Slot(n);
  if (!slot) detail::Raise(kBadFileNumber);
  std::unique_ptr<Channel> ch = std::move(slot);
  Check(ch->file.Commit());
}

void Close(int n) {
  detail::Enter();
  std::unique_ptr<Channel>& slot = Slot(n);
  if (!slot) return;
  std::unique_ptr<Channel> ch = std::move(slot);
  Check(ch->file.Close());
}

void CloseAll() {
  detail::Enter();
  dos::Error first = dos::Error::kNone;
  for (auto& slot : detail::Run().channels) {
    if (!slot) continue;
    std::unique_ptr<Channel> ch = std::move(slot);
    const dos::Error e = ch->file.Close();
    if (first == dos::Error::kNone) first = e;
  }
  Check(first);
}

bool IsOpen(int n) { return n >= 1 && n <= kMaxChannel && Slot(n) != nullptr; }

int FreeFile() {
  detail::Enter();
  for (int n = 1; n <= kMaxChannel; ++n)
    if (!Slot(n)) return n;
  detail::Raise(kTooManyFiles);
}

void Print(int n, std::initializer_list<PrintItem> items, LineEnd end) {
  ChannelItems(n, std::span<const PrintItem>(items.begin(), items.size()), end);
}
void Print(int n, std::span<const PrintItem> items, LineEnd end) { ChannelItems(n, items, end); }
void Print(int n, std::string_view text, LineEnd end) {
  const PrintItem item(text);
  ChannelItems(n, std::span<const PrintItem>(&item, 1), end);
}

void PrintUsing(int n, std::string_view format, std::initializer_list<UsingArg> args, LineEnd end) {
  PrintUsing(n, format, std::span<const UsingArg>(args.begin(), args.size()), end);
}

void PrintUsing(int n, std::string_view format, std::span<const UsingArg> args, LineEnd end) {
  Channel& ch = OutputChannel(n);
  std::string out;
  try {
    out = USING(format, args);
  } catch (const RuntimeError& e) {
    detail::Raise(e.code());
  }
  if (end == kEnd) out += "\r\n";
  Emit(ch, out);
}

std::string InputText(int n) {
  Channel& ch = InputChannel(n);
  return Read(ch, [](ItemReader& r) { return r.ReadText(); });
}

double InputNumber(int n) { return InputNumberItem(n).value; }

NumberItem InputNumberItem(int n) {
  Channel& ch = InputChannel(n);
  return Read(ch, [](ItemReader& r) { return r.ReadNumberItem(); });
}

std::string LineInput(int n) {
  Channel& ch = InputChannel(n);
  return Read(ch, [](ItemReader& r) { return r.ReadLine(); });
}

bool Eof(int n) {
  Channel& ch = OpenChannel(n);
  if (ch.mode == OpenMode::kInput) return Loaded(ch).reader->Eof();
  if (IsText(ch.mode)) detail::Raise(kBadFileMode);
  return Check(ch.file.Tell()) >= Check(ch.file.Length());
}

std::uint64_t Lof(int n) {
  Channel& ch = OpenChannel(n);
  return Check(ch.file.Length());
}

void Seek(int n, std::uint64_t pos) { SeekTo(OpenChannel(n), pos); }

std::uint64_t SeekPos(int n) {
  Channel& ch = OpenChannel(n);
  if (ch.mode == OpenMode::kInput) return ch.base + Loaded(ch).reader->pos() + 1;
  return Check(ch.file.Tell()) + 1;
}

std::size_t Get(int n, std::uint64_t pos, std::span<std::uint8_t> buf) {
  Channel& ch = ByteChannel(n);
  SeekTo(ch, pos);
  return ReadAt(ch, buf);
}

std::size_t Get(int n, std::span<std::uint8_t> buf) { return ReadAt(ByteChannel(n), buf); }

void Put(int n, std::uint64_t pos, std::span<const std::uint8_t> bytes) {
  Channel& ch = ByteChannel(n);
  SeekTo(ch, pos);
  Check(ch.file.Write(bytes));
}

void Put(int n, std::span<const std::uint8_t> bytes) { Check(ByteChannel(n).file.Write(bytes)); }

std::size_t GetRecord(int n, std::uint64_t rec, std::span<std::uint8_t> buf) {
  Channel& ch = OpenChannel(n);
  if (ch.mode != OpenMode::kRandom) detail::Raise(kBadFileMode);
  if (rec < 1) detail::Raise(kBadRecordNumber);
  SeekTo(ch, (rec - 1) * ch.record_len + 1);
  return ReadAt(ch, buf.first(std::min<std::size_t>(buf.size(), ch.record_len)));
}

void PutRecord(int n, std::uint64_t rec, std::span<const std::uint8_t> bytes) {
  Channel& ch = OpenChannel(n);
  if (ch.mode != OpenMode::kRandom) detail::Raise(kBadFileMode);
  if (rec < 1) detail::Raise(kBadRecordNumber);
  if (bytes.size() > ch.record_len) detail::Raise(kFieldOverflow);
  std::vector<std::uint8_t> record(bytes.begin(), bytes.end());
  record.resize(ch.record_len, 0);
  SeekTo(ch, (rec - 1) * ch.record_len + 1);
  Check(ch.file.Write(record));
}

void ForceDup(int target, int source) {
  Channel& from = OpenChannel(source);
  Channel& to = OpenChannel(target);
  Check(detail::Run().dos->ForceDup(to.file, from.file));
  to.column = 0;
}

}  // namespace rt
