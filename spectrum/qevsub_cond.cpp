// SYSREAD, CONDEDIT and SMTHPARM: the settings file and the conditions screen.
#include "spectrum/qevsub_cond.h"

#include <array>
#include <cmath>
#include <string>

#include "library/dectab.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "library/theory.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/detail/box.h"
#include "spectrum/dlgtext.h"
#include "spectrum/qevomio_dialog.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevphio_screens.h"
#include "spectrum/qevtext.h"
#include "spectrum/rptsel.h"

namespace spectrum {

namespace {

namespace t = dlgtext;

constexpr std::int16_t kSettingsChannel = 4;
constexpr char kSettingsFile[] = "QEVOMIR.SYS";

// The module's state: the correction choice flags of the run.
CorrFlags g_flags;

// Nearest whole number, ties to even.
double RoundEven(double x) { return std::nearbyint(x); }

// A number as text: leading blank when not negative, no trailing blank.
std::string Num(float x) { return rt::STR(x); }
std::string Num(int x) { return rt::STR(x); }

// The list lines 2 to 13 of the conditions screen (index = screen row).
using Lines = std::array<std::string, 14>;

// Writes text over line from byte position pos (counted from 1) on; the
// line grows only where the text reaches past its end.
void Overwrite(std::string& line, std::size_t pos, const std::string& text) {
  const std::size_t at = pos - 1;
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

const char* MethodText(std::int16_t m) {
  switch (m) {
    case 0: return t::kMethod0;
    case 1: return t::kMethod1;
    default: return t::kMethod2;
  }
}
const char* RangeModeText(std::int16_t m) { return m == 0 ? t::kRangeAuto : t::kRangeManual; }

std::string Line4Step(float k_step) {
  return lib::DECTAB(3, k_step) + t::kPerAngstrom + std::string(8, ' ');
}
std::string Line10Range(float rmin, float rmax) {
  return lib::DECTAB(3, rmin) + "-" + Num(rmax) + t::kAngstrom + std::string(15, ' ');
}
std::string Line11Step(float dr) { return lib::DECTAB(3, dr) + t::kAngstrom + std::string(8, ' '); }

// The reading of the correction fields as a 12-character name, as TABDESC
// and the rules take them.
std::string Desc25(const std::string& field) { return detail::LeftBytes(TABDESC(field), 25); }

// The absorber symbol of the spectrum header normalised in place; its
// atomic number.
std::int16_t AbsorberZ(SPECHDR& spec) {
  std::string sym = spec.absorber;
  const std::int16_t z = lib::ATOMICNO(sym);
  SetField(spec.absorber, sym);
  return z;
}

// The scatterer question: an element above Be, or a k weight 0-4.
void AskScatterer(FTHDR& ft) {
  rt::Print();
  rt::Print(t::kScatAsk);
  for (;;) {
    const std::string answer = lib::DFINTEXT(t::kScatPrompt, ft.scatterer);
    std::string sym = detail::LeftBytes(answer, 2);
    const std::int16_t z = lib::ATOMICNO(sym);
    const char first = sym.empty() ? ' ' : sym[0];
    if (z > 4 || (first >= '0' && first <= '4')) {
      SetField(ft.amplitude, TypedAmplitude(ft.amplitude, ft.scatterer, sym));
      SetField(ft.scatterer, sym);
      return;
    }
    rt::Beep();
  }
}

void PrintListLine(int row, const std::string& line) {
  rt::Locate(row, 3);
  rt::Print(line, rt::kNoEnd);
}

}  // namespace

CorrFlags& CorrectionFlags() { return g_flags; }

// ---------------------------------------------------------------------------
// Settings

void SysLine(std::string_view raw, FTHDR& ft, CONDREC& c) {
  const std::string line = rt::UCase(raw);
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  const std::string key = rt::Trim(std::string_view(line).substr(0, eq));
  const std::string value = rt::Trim(std::string_view(line).substr(eq + 1));
  const float v = static_cast<float>(rt::Val(value));
  const int n = (v >= -32768.0f && v <= 32767.0f) ? static_cast<int>(RoundEven(v)) : 0;
  if (key == "ORDER") {
    if (n >= 1 && n <= 6) c.ORDER = static_cast<std::int16_t>(n);
  } else if (key == "WEIGHT") {
    if (n >= 0 && n <= 5) c.WEIGHT = static_cast<std::int16_t>(n);
  } else if (key == "SPOINT") {
    if (n >= 5 && n <= 51) c.SPOINT = static_cast<std::int16_t>(n % 2 == 0 ? n + 1 : n);
  } else if (key == "KINTV") {
    if (v >= 0.01f && v <= 0.2f) c.KINTV = v;
  } else if (key == "STMAX") {
    if (n >= 10) c.STMAX = static_cast<std::int16_t>(n / 10 * 10);
  } else if (key == "MANUFT") {
    c.MANUFT = value == "NO" ? 0 : 1;
  } else if (key == "EXTMETH") {
    if (n >= 0 && n <= 2) c.EXTMETH = static_cast<std::int16_t>(n);
  } else if (key == "FTRMIN") {
    if (v >= 0.0f && v < kMaxGridValue) ft.rmin = v;
  } else if (key == "FTRMAX") {
    if (v > 0.0f && v < kMaxGridValue) c.FTRMAX = v;
  } else if (key == "FTRINTV") {
    if (v > 0.0f && v < kMaxGridValue) ft.dr = v;
  } else if (key == "COPYOFF") {
    for (int d = 1; d <= 6; ++d)
      c.COPYON(d) = value.find(static_cast<char>('0' + d)) != std::string::npos ? 0 : -1;
  } else if (key == "PRNOFF") {
    if (value != "NO") c.RPTON = 0;
  }
}

constexpr std::uint64_t kMaxSettingsBytes = 64u << 10;

void SYSREAD(lib::CHIHDR& /*chi*/, FTHDR& ft, CONDREC& c) {
  rt::Place here("SYSREAD");
  CONDSTART(c);
  SetField(ft.scatterer, "O");
  ft.taper_pct = 20.0f;
  ft.dr = 0.01f;
  ft.rmin = 0.0f;
  std::string name = kSettingsFile;
  if (lib::FILEXIST(name) != -1) {
    name = lib::PARDIR() + kSettingsFile;
    if (lib::FILEXIST(name) != -1) return;
  }
  std::string mode = "I";
  lib::OPNFILE(name, mode, kSettingsChannel);
  if (!mode.empty()) return;  // given up in the recovery menu: the start values stand
  // A settings file is a dozen short lines; anything far larger is no
  // settings file and is not read (the start values stand).
  if (rt::Lof(kSettingsChannel) > kMaxSettingsBytes) {
    rt::Close(kSettingsChannel);
    return;
  }
  while (!rt::Eof(kSettingsChannel)) SysLine(rt::LineInput(kSettingsChannel), ft, c);
  rt::Close(kSettingsChannel);
  rt::Print(t::kSysRead);
  rt::Print();
}

// ---------------------------------------------------------------------------
// The conditions screen

void SMTHPARM(std::int16_t& points, float& k_step) {
  do {
    k_step = Round5(lib::DFINREAL(t::kKstepPrompt, k_step));
  } while (!(k_step >= 0.01f && k_step <= 0.2f));
  rt::Print(t::kSpointInfo);
  std::int16_t lo = 0, hi = 51;
  points = lib::DFININT(t::kOddPrompt, points, lo, hi);
  if (points < 5) {
    float r = 0.0f;
    do {
      r = lib::DFINREAL(t::kRrefPrompt, 2.1f);
    } while (!(r > 0.0f));
    const double n = RoundEven(0.7853982f / (k_step * r)) * 2 + 1;
    points = static_cast<std::int16_t>(n < 5 ? 5 : n > 51 ? 51 : n);
  } else if (points % 2 == 0) {
    ++points;
  }
}

void CONDEDIT(CONDREC& c, SPECHDR& spec, lib::CHIHDR& /*chi*/, FTHDR& ft, std::string& base_name,
              const std::string& output_name, const std::string& input_name) {
  rt::Place here("CONDEDIT");
  const std::int16_t kl1 = (spec.edge == "K " || spec.edge == "L1") ? -1 : 0;
  CorrFlags& flags = g_flags;

  base_name = lib::FNNOEXT(input_name);
  OUTBASENAME(base_name, output_name);
  // "*END" ends the program here; "*SKIP" leaves out every output of the
  // pass (the open of each output acts on it).
  if (rt::InStr(rt::UCase(base_name), "*END") != 0) PROGEXIT();
  AskScatterer(ft);

  Lines L;
  L[2] = t::kLine2a + Num(static_cast<int>(c.ORDER)) + t::kLine2b + Num(static_cast<int>(c.WEIGHT));
  L[3] = t::kLine3 + std::string(MethodText(c.EXTMETH));
  if (c.SPOINT == 0) c.SPOINT = static_cast<std::int16_t>(RoundEven(0.2617994f / c.KINTV) * 2 + 1);
  L[4] = t::kLine4a + lib::DECTAB(3, c.SPOINT) + t::kLine4b + Line4Step(c.KINTV);
  L[5] = t::kLine5 + Num(static_cast<int>(c.STMAX)) + std::string(5, ' ');
  L[6] = t::kLine6 + std::string(RangeModeText(c.MANUFT));
  std::int16_t z = AbsorberZ(spec);
  SetField(ft.abs_phase, ABSPHDEF(ft.abs_phase, z, kl1, ft.scatterer, flags.absorber));
  SetField(ft.sct_phase, SCTPHDEF(ft.sct_phase, ft.scatterer, kl1, flags.scatterer));
  SetField(ft.amplitude, AMPDEF(ft.amplitude, ft.scatterer, kl1, flags.amplitude));
  L[7] = t::kAbsPhase + Desc25(ft.abs_phase) + std::string(13, ' ');
  L[8] = t::kSctPhase + Desc25(ft.sct_phase) + std::string(13, ' ');
  L[9] = t::kAmplitude + Desc25(ft.amplitude) + std::string(14, ' ');
  if (c.FTRMAX < ft.rmin) std::swap(c.FTRMAX, ft.rmin);
  const double nr = RoundEven((c.FTRMAX - ft.rmin) / ft.dr) + 1;
  if (!(nr >= 2 && nr <= 2001)) c.FTRMAX = ft.rmin + 2000 * ft.dr;
  L[10] = t::kLine10 + Line10Range(ft.rmin, c.FTRMAX);
  L[11] = t::kLine11 + Line11Step(ft.dr);
  L[12] = t::kLine12 + COPYLIST(c);
  L[13] = t::kLine13;

  rt::ViewPrint(1, 24);
  rt::Cls();
  rt::Print(std::string(t::kTopLeft) + t::kCondTop + detail::Rule(31) + t::kTopRight);
  for (int i = 2; i <= 12; ++i) detail::BoxLine({L[static_cast<std::size_t>(i)]});
  rt::Print(std::string(t::kBottomLeft) + L[13] + detail::Rule(33) + t::kBottomRight);
  rt::Print(t::kCondHelp);
  rt::Print();

  int cur = 13;
  for (;;) {
    rt::Color(14);
    PrintListLine(cur, L[static_cast<std::size_t>(cur)]);
    rt::Color(6);
    const rt::Key k = rt::GetKey();
    if (k.IsSpecial(72) || k.IsSpecial(80)) {
      PrintListLine(cur, L[static_cast<std::size_t>(cur)]);
      if (k.IsSpecial(72))
        cur = cur == 2 ? 13 : cur - 1;
      else
        cur = cur == 13 ? 2 : cur + 1;
      continue;
    }
    if (k.Is('\x1B')) break;
    if (k.Is('\x03')) {
      rt::Locate(16, 1);
      lib::ABORTASK();
      continue;
    }
    if (!k.Is('\r')) {
      rt::Beep();
      continue;
    }
    if (cur == 13) break;
    std::string& line = L[static_cast<std::size_t>(cur)];
    rt::ViewPrint(15, 24);
    rt::Locate(15, 1);
    switch (cur) {
      case 2: {
        std::int16_t lo = 1, hi = 6;
        c.ORDER = lib::DFININT(t::kOrderPrompt, c.ORDER, lo, hi);
        lo = 0, hi = 5;
        c.WEIGHT = lib::DFININT(t::kWeightPrompt, c.WEIGHT, lo, hi);
        Overwrite(line, 15, Num(static_cast<int>(c.ORDER)));
        Overwrite(line, 27, Num(static_cast<int>(c.WEIGHT)));
        break;
      }
      case 3: {
        rt::Print(t::kMethodHead);
        for (int j = 0; j <= 2; ++j) rt::Print({j, ":", MethodText(static_cast<std::int16_t>(j))});
        rt::Print();
        c.EXTMETH = static_cast<std::int16_t>(lib::SELMENU("012", "")[0] - '0');
        Overwrite(line, 13, MethodText(c.EXTMETH));
        break;
      }
      case 4:
        SMTHPARM(c.SPOINT, c.KINTV);
        Overwrite(line, 14, lib::DECTAB(3, c.SPOINT));
        Overwrite(line, 27, Line4Step(c.KINTV));
        break;
      case 5: {
        std::int16_t lo = 0, hi = 32760;
        c.STMAX = lib::DFININT(t::kStmaxPrompt, c.STMAX, lo, hi);
        if (c.STMAX == 0) c.STMAX = 32760;
        Overwrite(line, 22, Num(static_cast<int>(c.STMAX)) + std::string(5, ' '));
        break;
      }
      case 6:
        c.MANUFT = static_cast<std::int16_t>(1 - c.MANUFT);
        Overwrite(line, 28, RangeModeText(c.MANUFT));
        break;
      case 7: {
        z = AbsorberZ(spec);
        std::string name = ft.abs_phase;
        SetField(ft.abs_phase, ABSPHMENU(name, z, kl1, ft.scatterer, flags.absorber));
        Overwrite(line, 19, TABDESC(ft.abs_phase) + std::string(15, ' '));
        break;
      }
      case 8: {
        std::string name = ft.sct_phase;
        SetField(ft.sct_phase, SCTPHMENU(name, ft.scatterer, kl1, flags.scatterer));
        Overwrite(line, 19, TABDESC(ft.sct_phase) + std::string(15, ' '));
        break;
      }
      case 9: {
        std::string name = ft.amplitude;
        SetField(ft.amplitude, AMPMENU(name, ft.scatterer, kl1, flags.amplitude));
        Overwrite(line, 19, TABDESC(ft.amplitude) + std::string(18, ' '));
        break;
      }
      case 10: {
        float r = 0.0f;
        for (;;) {
          // A value beyond the grid's reach is refused like any other
          // out-of-range answer.
          const float typed = lib::DFINREAL(t::kRminPrompt, ft.rmin);
          const bool fits = std::fabs(typed) < kMaxGridValue;
          if (fits) ft.rmin = Round5(typed);
          if (ft.rmin < 0.0f) ft.rmin = 0.0f;
          r = lib::DFINREAL(t::kRmaxPrompt, c.FTRMAX);
          if (fits && std::fabs(r) < kMaxGridValue && ft.rmin + ft.dr <= r && r <= ft.rmin + 2000 * ft.dr) break;
          rt::Beep();
          rt::Print(t::kBadRange);
        }
        c.FTRMAX = Round5(ft.rmin + ft.dr * static_cast<float>(RoundEven((r - ft.rmin) / ft.dr)));
        Overwrite(line, 22, Line10Range(ft.rmin, c.FTRMAX));
        break;
      }
      case 11:
        for (;;) {
          const float typed = lib::DFINREAL(t::kDrPrompt, ft.dr);
          if (typed > 0.0f && typed < kMaxGridValue) {
            ft.dr = Round5(typed);
            if (ft.rmin + 2000 * ft.dr >= c.FTRMAX) break;
          }
          rt::Beep();
          rt::Print(text::kBadRPoints);
        }
        Overwrite(line, 22, Line11Step(ft.dr));
        break;
      case 12:
        RPTSEL(c, 15);
        Overwrite(line, 24, COPYLIST(c));
        break;
      default:
        break;
    }
    rt::Cls();
    rt::ViewPrint(1, 24);
    PrintListLine(cur, line);
  }
  rt::Locate(16, 1);
  if (c.RPTON != 0) {
    // Graph copies 1 to 5 are saved in the temporary directory: without one
    // that can be written the report has the text and the FT graph only.
    if (lib::TempProtected())
      for (int n = 1; n <= 5; ++n) c.COPYON(n) = 0;
    TMPRESV(c);
    (void)lib::PRNINIT(1);  // asks the printer's width and kind now when unknown
  }
}

}  // namespace spectrum
