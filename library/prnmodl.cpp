// PRNMODL: the printer channel (channel 3 forced onto the printer driver's
// device), the printer's width, control-code family and code table, and the
// control sequences of the two families.
//
// State: the printer state (width, kind, code table) for the whole run.
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "dos/dos.h"
#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/files.h"
#include "library/graphics.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "pc98/sjis.h"
#include "pc98/sjistext.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/input.h"
#include "runtime/run.h"
#include "runtime/stop.h"
#include "runtime/strings.h"

namespace lib {

using pc98::literals::operator""_sj;

namespace {

constexpr std::int16_t kEscP = 'E';
constexpr std::int16_t kPrinterChannel = 3;

// The printer placeholder and the printer driver's device, in the
// temporary directory.
constexpr char kPlaceholder[] = "QEVTEMP$.$$$";
constexpr char kDevice[] = "PRNPORT";
constexpr auto& kPrintFailed = "プリンタに出力できませんでした。 (ERR=@)  印刷を中止します。"_sj;
constexpr auto& kNoDriver = "QEVPRN.SYS が組み込まれていません。 プリンタに出力できません。"_sj;
constexpr auto& kGoOn = "続行しますか ?"_sj;
constexpr std::int16_t kPcPr = 'P';

std::string Seq(std::initializer_list<unsigned char> bytes) {
  std::string s;
  for (unsigned char b : bytes) s += static_cast<char>(b);
  return s;
}

// ESC/P and PC-PR code tables.
PrinterCodes EscPCodes() {
  PrinterCodes c;
  c.angstrom = Seq({0x1C, 0x26, 0x22, 0x72, 0x1C, 0x2E});  // kanji on, JIS 2272h, kanji off
  c.kanji_on = Seq({0x1C, 0x26});
  c.kanji_off = Seq({0x1C, 0x2E});
  c.wide_on = Seq({0x1C, 0x0E});
  c.wide_off = Seq({0x1C, 0x14});
  c.bold_on = Seq({0x1B, 0x45});
  c.bold_off = Seq({0x1B, 0x46});
  c.superscript = Seq({0x1B, 0x70, 0x01, 0x1B, 0x53, 0x00, 0x1C, 0x72, 0x00});
  c.subscript = Seq({0x1B, 0x70, 0x01, 0x1B, 0x53, 0x01, 0x1C, 0x27, 0x01});
  c.normal = Seq({0x1B, 0x54, 0x1C, 0x12, 0x1B, 0x70, 0x00});
  return c;
}

PrinterCodes PcPrCodes() {
  PrinterCodes c;
  c.angstrom = Seq({0x1B, 0x4B, 0x76, 0x21, 0x1B, 0x48});  // kanji on, downloaded 7621h, kanji off
  c.kanji_on = Seq({0x1B, 0x4B});
  c.kanji_off = Seq({0x1B, 0x48});
  c.wide_on = Seq({0x0E});
  c.wide_off = Seq({0x0F});
  c.bold_on = Seq({0x1B, 0x21});
  c.bold_off = Seq({0x1B, 0x22});
  c.superscript = Seq({0x1B, 0x50, 0x1B, 0x73, 0x31});
  c.subscript = Seq({0x1B, 0x50, 0x1B, 0x73, 0x32});
  c.normal = Seq({0x1B, 0x73, 0x30, 0x1B, 0x48});
  return c;
}

// ESC/P set-up: kanji mode off, line spacing 1/6 inch, master select 0,
// character spacing 0, kanji spacing 0 and 3.
std::string EscPSetup() {
  return Seq({0x1C, 0x2E, 0x1B, 0x32, 0x1B, 0x21, 0x00, 0x1B, 0x20, 0x00, 0x1C, 0x53, 0x00, 0x03});
}

// PC-PR set-up (kanji mode off first), then the Å as the downloaded 24 x 24
// character 7621h: 24 columns of three bytes, the column's top dots first.
std::string PcPrSetup() {
  std::string s = Seq({0x1B, 0x48, 0x1B, 0x41, 0x1B, 0x00, 0x1B, 0x66});
  s += Seq({0x1B, 0x2B, 0x76, 0x21});
  s += std::string(5, '\0');
  s += Seq({0x40, 0x00, 0x00, 0x40, 0x00, 0x00, 0x70, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x4F,
            0x00, 0xC0, 0x43, 0x00, 0xF0, 0x02, 0x00, 0x3C, 0x02, 0x0E, 0x0F, 0x02, 0xB1,
            0x03, 0x02, 0xF1, 0x00, 0x02});
  s += Seq({0xB1, 0x03, 0x02, 0x0E, 0x0F, 0x02, 0x00, 0x3C, 0x02, 0x00, 0xF0, 0x02, 0x00,
            0xC0, 0x43, 0x00, 0x00, 0x4F, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x70, 0x00, 0x00,
            0x40, 0x00, 0x00, 0x40});
  s += std::string(6, '\0');
  s += Seq({0x04});
  return s;
}

// The last `width` digits of v (v >= 0), zero-filled.
std::string Digits(long v, std::size_t width) {
  std::string d = std::string(width, '0') + std::to_string(v);
  return d.substr(d.size() - width);
}

constexpr auto& kAskWidth = "プリンタの印字桁数は (136 or 80)  "_sj;
constexpr auto& kAskKind = "プリンタの種類は  [P]: PC-PR系,  [E]: ESC/P系  "_sj;
constexpr auto& kKindEscP = "EPSON ESC/P コントロールコード"_sj;
constexpr auto& kKindPcPr = "NEC PC-PR互換コントロールコード"_sj;

// The kind question's key: E or P.  A double-byte character typed counts as
// one key, so its second byte is never taken for a letter.
std::int16_t AskKind() {
  rt::Print(kAskKind, rt::kNoEnd);
  std::optional<rt::Key> pending;
  for (;;) {
    rt::Key k = pending ? *pending : rt::GetKey();
    pending.reset();
    if (k.is_char() && rt::IsLeadByte(k.ch())) {
      const rt::Key next = rt::GetKey();
      const std::string pair{static_cast<char>(k.ch()), static_cast<char>(next.is_char() ? next.ch() : 0)};
      if (!next.is_char() || rt::CharLen(pair, 0) != 2) pending = next;  // a key of its own
      rt::Beep();
      continue;
    }
    k = k.Upper();
    if (k.Is('E')) {
      rt::Print(kKindEscP);
      return kEscP;
    }
    if (k.Is('P')) {
      rt::Print(kKindPcPr);
      return kPcPr;
    }
    rt::Beep();
  }
}

const PrinterCodes& Codes() { return detail::Printer().codes; }

// Opens the placeholder as channel 3; false when its disk is
// write-protected (70, or 75 for a directory that may not be written).
bool OpenPlaceholder(const std::string& placeholder) {
  try {
    rt::Open(placeholder, dos::OpenMode::kOutput, kPrinterChannel);
    return true;
  } catch (const rt::RuntimeError& e) {
    if (e.code() != 70 && e.code() != 75) throw;
  }
  return false;
}

// A host path as the screen shows it: in Shift-JIS, a character without a
// code as "?".
std::string HostText(const std::string& path) {
  if (auto sjis = pc98::Utf8ToSjis(path)) return *sjis;
  std::string s;
  for (char c : path) s += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return s;
}

// The temporary directory and, for a drive on a host directory, that
// directory: "A:\ (/home/user/.local/share/xas-suite/A)".
std::string SystemDiskText() {
  std::string s = TEMPDIR();
  if (dos::Drive* d = rt::Dos().DriveOf(s[0])) {
    if (auto host = d->HostDirectory({}); host) s += " (" + HostText(host->string()) + ")";
  }
  return s;
}

// A configured printer file that cannot be opened (its folder missing, a
// folder, a read-only disk) is said with its host path and what is wrong,
// and the run goes on as one without the printer driver.
void CheckPrinterFile() {
  const dos::Error e = rt::Dos().CheckPrinter();
  if (e == dos::Error::kNone) return;
  const std::string path = HostText(rt::Dos().PrinterDestination());
  rt::Beep();
  switch (e) {
    case dos::Error::kPathNotFound: rt::Print(rt::WithName(detail::text::kPrinterNoFolder, path)); break;
    case dos::Error::kPathFileAccess: rt::Print(rt::WithName(detail::text::kPrinterIsFolder, path)); break;
    case dos::Error::kPermissionDenied: rt::Print(rt::WithName(detail::text::kPrinterProtected, path)); break;
    default:
      rt::Print(rt::WithName(detail::text::kPrinterUnusable, path) + " (ERR=" + std::to_string(dos::Code(e)) + ")");
  }
  rt::Dos().DisablePrinter();
}

}  // namespace

namespace detail {

PrinterState& Printer() {
  static PrinterState state;
  return state;
}

}  // namespace detail

void PRNOPEN() {
  rt::Place here("PRNOPEN");
  // The first thing every program does: from here on closing the window
  // asks the stop question wherever the program waits.
  rt::SetCloseHandler(detail::CloseKeyHandler);
  const std::string placeholder = TEMPDIR() + kPlaceholder;
  TEMPCHK(placeholder, 0);
  CheckPrinterFile();
  const std::string device = TEMPDIR() + kDevice;
  if (FILEXIST(device) != -1) {
    rt::Beep();
    rt::Print(kNoDriver);
    if (YESNO(kGoOn) == 0) ABORTRUN();
  }
  if (!OpenPlaceholder(placeholder)) {
    // A read-only system disk: said with where it is; the printer driver's
    // device is then reached directly, and without the driver nothing can
    // collect a printout (each printout says so and the program goes on).
    SetTempProtected(true);
    rt::Beep();
    rt::Print(rt::WithName(detail::text::kTempProtected, SystemDiskText()));
    if (rt::Dos().HasPrinterDevice()) {
      rt::Print(detail::text::kTempProtectedCopies);
      rt::Open(device, dos::OpenMode::kAppend, kPrinterChannel);
    } else {
      rt::Print(detail::text::kTempProtectedPrint);
    }
    PRNSETUP();
    return;
  }
  // Appending: without the driver PRNPORT is an ordinary file, and what an
  // earlier run collected there stays (the driver's device appends anyway).
  const int n = rt::FreeFile();
  rt::Open(device, dos::OpenMode::kAppend, n);
  rt::ForceDup(kPrinterChannel, n);
  rt::Close(n);
  PRNSETUP();
}

void PRNCLOSE() {
  // A printer that failed at the last moment is told, and the end goes on.
  (void)PRNGUARD([] { rt::Close(kPrinterChannel); });
  TEMPDEL(TEMPDIR() + kPlaceholder, kPrinterChannel);
}

void PRNFLUSH() { (void)rt::Lof(kPrinterChannel); }

bool PRNGUARD(const std::function<void()>& printout) {
  int code = 0;
  try {
    printout();
    return true;
  } catch (const rt::RuntimeError& e) {
    code = e.code();
  }
  rt::Beep();
  rt::Print(rt::WithName(kPrintFailed, std::to_string(code)));
  ANYKEY();  // read before the screen moves on
  return false;
}

void PRNSETUP(std::string_view prnlen, std::string_view prnctrl) {
  PrinterState& p = detail::Printer();
  // Rounded in double precision, so a huge value is simply wide.
  const double len = std::nearbyint(rt::Val("0" + std::string(prnlen)));
  p.width = len < 80 ? 0 : len < 136 ? 80 : 136;
  const std::string ctrl = rt::UCase(prnctrl);
  if (!ctrl.empty() && (rt::InStr(ctrl, "ESC/P") != 0 || rt::InStr(ctrl, "PC-PR") != 0)) {
    p.kind = static_cast<std::uint8_t>(ctrl[0]);
  } else {
    p.kind = 0;
  }
  PRNCODES();
}

void PRNSETUP() { PRNSETUP(rt::Dos().GetEnv("PRNLEN"), rt::Dos().GetEnv("PRNCTRL")); }

void PRNCODES() {
  PrinterState& p = detail::Printer();
  if (p.kind == kEscP) p.codes = EscPCodes();
  if (p.kind == kPcPr) p.codes = PcPrCodes();
}

std::string PRNINIT(std::int16_t reset) {
  PrinterState& p = detail::Printer();
  while (p.width != 80 && p.width != 136) {
    rt::Beep();
    p.width = rt::InputInt16(kAskWidth);
  }
  if (p.kind != kEscP && p.kind != kPcPr) {
    p.kind = AskKind();
    PRNCODES();
  }
  if (p.kind == kEscP) return reset != 0 ? Seq({0x1B, 0x40}) : EscPSetup();
  return reset != 0 ? Seq({0x1B, 0x63, 0x31}) : PcPrSetup();
}

std::int16_t PRNCOLS() { return detail::Printer().width; }

std::string PRNTYPE() { return std::string(1, static_cast<char>(detail::Printer().kind)); }

std::string PRNWIDE(std::int16_t on) { return on != 0 ? Codes().wide_on : Codes().wide_off; }

std::string PRNBOLD(std::int16_t on) { return on != 0 ? Codes().bold_on : Codes().bold_off; }

std::string PRNSUPSUB(std::int16_t n) {
  if (n > 0) return Codes().superscript;
  if (n < 0) return Codes().subscript;
  return Codes().normal;
}

std::string ANGPRN() { return Codes().angstrom; }

std::string PRNLF(std::int16_t n) {
  if (n < 0) throw rt::RuntimeError(5, "PRNLF");
  std::string out;
  if (detail::Printer().kind == kEscP) {
    // ESC 3 n: n/180 inch, n at most 255.
    int rest = n;
    while (rest > 255) {
      out += Seq({0x1B, 0x33, 0xFF, 0x0A});
      rest -= 255;
    }
    out += Seq({0x1B, 0x33, static_cast<unsigned char>(rest)});
    return out;
  }
  // ESC T dd: dd/120 inch, two digits; n dots of 1/160 inch are n * 3 \ 4.
  long units = static_cast<long>(n) * 3 / 4;
  while (units > 99) {
    out += "\x1BT99\n";
    units -= 99;
  }
  return out + "\x1BT" + Digits(units, 2);
}

std::string PRNHPOS(std::int16_t n) {
  if (n < 0) throw rt::RuntimeError(5, "PRNHPOS");
  if (n == 0) return {};
  if (detail::Printer().kind == kEscP) {
    const auto u = static_cast<std::uint16_t>(n);
    return Seq({0x1B, 0x24, static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)});
  }
  return "\x1B" "F" + Digits(static_cast<long>(n) * 8 / 3, 4);
}

std::string PRNKANJI(std::string_view text) {
  bool any = false;
  for (std::size_t i = 0; i < text.size(); i += rt::CharLen(text, i))
    if (rt::CharLen(text, i) == 2) any = true;
  if (!any) return std::string(text);
  const PrinterCodes& c = Codes();
  std::string out;
  bool in_run = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = rt::CharLen(text, i);
    if (len == 2) {
      if (!in_run) out += c.kanji_on;
      in_run = true;
      out += JISCHR(text.substr(i, 2));
    } else {
      if (in_run) out += c.kanji_off;
      in_run = false;
      out += text[i];
    }
    i += len;
  }
  if (in_run) out += c.kanji_off;
  return out;
}

}  // namespace lib
