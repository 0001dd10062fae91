// RPTSEL, COPYLIST, TMPRESV, SCRSAVE and SCRCOPY: the report selection, the
// saved-copies file and the screen saves of the stages.
#include "spectrum/rptsel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "library/files.h"
#include "library/hardcopy.h"
#include "library/printer.h"
#include "runtime/bytes.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/input.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/detail/report_texts.h"
#include "spectrum/qevomio_dialog.h"

namespace spectrum {

namespace {

namespace t = rpttext;

constexpr int kChannel = detail::kReportChannel;  // 5
constexpr int kPrinter = 3;
constexpr int kBands = 17;
constexpr std::int32_t kImages = 44;  // the images start here

const char* const kItems[7] = {t::kItem1, t::kItem2, t::kItem3, t::kItem4, t::kItem5, t::kItem6, t::kItem7};

// The bytes of one band of a copy from screen column x0 in the family of the
// printer: 3 bytes for each of the 8 dots of each byte column, and the
// header (5 bytes ESC/P, 6 PC-PR).
std::int16_t BandLength(std::int16_t x0) {
  const int length = 24 * (80 - x0 / 8) + 6;
  return static_cast<std::int16_t>(lib::PRNTYPE() == "E" ? length - 1 : length);
}

// Item i's text padded to 49 bytes, a blank and its state at column 51.
std::string ItemLine(int i, std::int16_t flag) {
  std::string s = kItems[i - 1];
  s.resize(49, ' ');
  return s + " " + (flag == 0 ? t::kOff : t::kOn);
}

std::vector<std::uint8_t> Get(std::uint64_t offset, std::size_t n) {
  std::vector<std::uint8_t> buf(n);
  rt::Get(kChannel, offset + 1, buf);
  return buf;
}

}  // namespace

namespace detail {

std::string SavedCopiesName() { return lib::TEMPDIR() + kReportFile; }

void SavedCopiesOpen() {
  rt::Close(kChannel);
  const std::string name = SavedCopiesName();
  lib::TEMPCHK(name, -1);
  rt::Open(name, dos::OpenMode::kBinary, kChannel);
}

void SavedCopiesIndex(SavedCopy (&index)[6]) {
  const std::vector<std::uint8_t> buf = Get(4, 40);
  for (int n = 1; n <= 5; ++n) {
    const std::size_t at = 8 * static_cast<std::size_t>(n - 1);
    index[n] = SavedCopy{rt::GetI16(buf, at), rt::GetI16(buf, at + 2), rt::GetI32(buf, at + 4)};
  }
}

std::string SavedBand(const SavedCopy& c, int b) {
  if (c.band_length <= 0) return {};
  const auto buf = Get(static_cast<std::uint64_t>(kImages) + static_cast<std::uint64_t>(c.offset) +
                           static_cast<std::uint64_t>(b) * static_cast<std::uint64_t>(c.band_length),
                       static_cast<std::size_t>(c.band_length));
  return std::string(buf.begin(), buf.end());
}

}  // namespace detail

void RPTSEL(CONDREC& cond, std::int16_t row) {
  rt::Place here("RPTSEL");
  std::array<std::int16_t, 8> flag{};
  for (int i = 1; i <= 6; ++i) flag[i] = cond.COPYON(i);
  flag[7] = cond.RPTON;
  rt::Print(t::kSelHead);
  for (int i = 1; i <= 7; ++i) rt::Print(ItemLine(i, flag[i]));
  rt::Print(t::kSelHelp);
  auto item_text = [&](int i, int colour) {
    rt::Locate(row + i, 1);
    rt::Color(colour);
    std::string s = kItems[i - 1];
    s.resize(49, ' ');
    rt::Print(s, rt::kNoEnd);
  };
  int cur = 1;
  for (;;) {
    item_text(cur, 14);
    rt::Color(6);
    const rt::Key k = rt::GetKey();
    if (k.IsSpecial(72) || k.IsSpecial(80)) {
      item_text(cur, 6);
      if (k.IsSpecial(72))
        cur = cur == 1 ? 7 : cur - 1;
      else
        cur = cur == 7 ? 1 : cur + 1;
    } else if (k.Is('\r')) {
      flag[cur] = flag[cur] != 0 ? 0 : -1;
      rt::Locate(row + cur, 51);
      rt::Print(flag[cur] == 0 ? t::kOff : t::kOn, rt::kNoEnd);
    } else if (k.Is('\x1B')) {
      break;
    } else {
      rt::Beep();
    }
  }
  for (int i = 1; i <= 6; ++i) cond.COPYON(i) = flag[i];
  cond.RPTON = flag[7];
}

std::string COPYLIST(const CONDREC& cond) {
  if (cond.RPTON != -1) return t::kNoReport;
  std::string s(12, ' ');
  for (int n = 1; n <= 6; ++n)
    if (cond.COPYON(n) != 0) {
      // "１" .. "６": 824Fh + n
      s[2 * n - 2] = static_cast<char>(0x82);
      s[2 * n - 1] = static_cast<char>(0x4F + n);
    }
  return s;
}

std::int32_t SavedCopiesSize(const CONDREC& cond) {
  const std::int32_t whole = BandLength(0), right = BandLength(237);
  std::int32_t sum = 0;
  if (cond.COPYON(1) != 0 && cond.MEASURED != 0) sum += whole;
  if (cond.COPYON(2) != 0 && cond.MEASURED != 0) sum += whole;
  if (cond.COPYON(3) != 0) sum += whole;
  if (cond.COPYON(4) != 0) sum += right;
  if (cond.COPYON(5) != 0) sum += right;
  return sum;
}

void TMPRESV(const CONDREC& cond) {
  rt::Place here("TMPRESV");
  const std::int32_t sum = SavedCopiesSize(cond);
  if (sum == 0) return;
  rt::Close(kChannel);
  const std::string name = detail::SavedCopiesName();
  lib::TEMPCHK(name, -1);
  if (const dos::Error e = rt::Dos().Delete(name); e != dos::Error::kNone) rt::RaiseDosError(e);
  lib::TEMPCHK(name, (sum + kImages) * kBands);
  rt::Open(name, dos::OpenMode::kOutput, kChannel);
  rt::Close(kChannel);
}

void SCRSAVE(std::int16_t n, std::int16_t x0) {
  rt::Place here("SCRSAVE");
  std::int16_t x1 = x0, x2 = 639;
  (void)lib::GRIMSET(x1, x2, 1, 0, lib::PRNTYPE());
  const std::int16_t length = BandLength(x1);
  detail::SavedCopiesOpen();
  rt::Color(1);
  rt::Print(t::kSaving, rt::kNoEnd);
  // The copy goes after the images saved so far, and only then into the
  // index: a failed write (a full disk) loses this copy, never the copies
  // saved before it, which the index still describes as they were.
  std::vector<std::uint8_t> index(static_cast<std::size_t>(kImages));
  bool saved = true;
  try {
    const bool had_index = rt::Lof(kChannel) >= static_cast<std::uint64_t>(kImages);
    rt::Get(kChannel, 1, index);  // zeros past the end of the file
    // (A damaged index is held to 0..16 MB: the copy neither overflows the
    // count nor lands far past the file.)
    const std::int32_t p = std::clamp<std::int32_t>(rt::GetI32(index, 0), 0, 1 << 24);
    const std::uint64_t from = static_cast<std::uint64_t>(kImages) + static_cast<std::uint64_t>(p);
    std::vector<std::uint8_t> bands(static_cast<std::size_t>(kBands) * static_cast<std::size_t>(length), 0);
    for (int b = 0; b < kBands; ++b) {
      const std::string band = lib::GRIMLINE(static_cast<std::int16_t>(24 * b));
      std::copy_n(band.begin(), std::min<std::size_t>(band.size(), static_cast<std::size_t>(length)),
                  bands.begin() + static_cast<std::ptrdiff_t>(b) * length);
    }
    // The index's room is taken first, so that writing it last needs no
    // more of the disk.
    if (!had_index) rt::Put(kChannel, 1, index);
    rt::Put(kChannel, from + 1, bands);
    const std::size_t at = 8 * static_cast<std::size_t>(n) - 4;
    rt::PutI16(index, at, length);
    rt::PutI16(index, at + 2, kBands);
    rt::PutI32(index, at + 4, p);
    rt::PutI32(index, 0, p + kBands * length);
    rt::Put(kChannel, 1, index);
    rt::Close(kChannel);
  } catch (const rt::RuntimeError& e) {
    rt::Close(kChannel);
    saved = false;
    rt::Locate(rt::CsrLin(), 1);
    rt::Beep();
    rt::Print(rt::WithName(t::kCopyNotSaved, detail::SavedCopiesName()) + " (ERR=" + std::to_string(e.code()) + ")");
  }
  rt::Locate(rt::CsrLin(), 1);
  if (!saved) {
    (void)lib::GRIMEND();
    rt::Color(6);
    return;
  }
  std::string done = t::kSaved;
  done.resize(22, ' ');  // blanks up to column 22
  rt::Print(done, rt::kNoEnd);
  rt::Locate(rt::CsrLin(), 1);
  (void)lib::GRIMEND();
  rt::Color(6);
}

void SCRCOPY() {
  rt::Place here("SCRCOPY");
  (void)lib::PRNINIT(1);  // asks width and family when unknown; not sent
  std::int16_t x1 = 237, x2 = 639;
  rt::Print(kPrinter, lib::GRIMSET(x1, x2, 1, 0, lib::PRNTYPE()), rt::kNoEnd);
  rt::Color(28);
  rt::Print(t::kCopying, rt::kNoEnd);
  rt::Color(6);
  for (int y = 0; y < 400; y += 24) rt::Print(kPrinter, lib::GRIMLINE(static_cast<std::int16_t>(y)));
  rt::Print(kPrinter, lib::GRIMEND(), rt::kNoEnd);
  lib::PRNFLUSH();
}

}  // namespace spectrum
