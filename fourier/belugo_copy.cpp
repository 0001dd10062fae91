// BELUGO: the hard copies of the graph screens, COPYCOND, FTCOPY and
// CORRTEXT, on the printer channel (channel 3): the graph as bit-image
// bands (library/hardcopy.h) with the condition lines to its left, or
// above it on a page of its own.
#include <string>
#include <string_view>

#include "fourier/belugo.h"
#include "fourier/detail/texts.h"
#include "library/dectab.h"
#include "library/dialogs.h"
#include "library/graphics.h"
#include "library/hardcopy.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/analrpt.h"
#include "spectrum/qevphio.h"

namespace fourier {

namespace {

namespace t = detail::text;

constexpr int kPrinter = 3;
constexpr int kNormal = 6;
constexpr int kStatusColour = 2;
constexpr int kCopyingColour = 28;
constexpr std::int16_t kKRangeLeft = 237;  // the k-range screen's graph from this x on
constexpr std::int16_t kFtLeft = 137;      // the FT screen's
constexpr int kSmallLines = 13;            // lines of the block beside a small copy
constexpr int kLargeLines = 26;            // beside a large one
constexpr int kConditionLinesFt = 10;      // condition lines of the FT screen's block

// A text field of the data file as printed: control bytes and double-byte
// characters cut by the field's end become blanks, so that a file cannot
// send printer codes.
std::string Printable(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t len = rt::CharLen(raw, i);
    const auto b = static_cast<std::uint8_t>(raw[i]);
    const bool ank = (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF);
    out += len == 2 ? std::string(raw.substr(i, 2)) : std::string(1, ank ? raw[i] : ' ');
    i += len;
  }
  return out;
}

// A number printed as an item: leading blank (or "-") and a trailing blank.
std::string Num(float x) { return rt::STR(x) + " "; }
std::string Num(int x) { return rt::STR(x) + " "; }

// Å⁻¹ on paper.
std::string InvAngstrom() { return lib::ANGPRN() + lib::PRNSUPSUB(1) + "-1" + lib::PRNSUPSUB(0); }

// One line of the block: printed without a line end, then ended by
// GRCOPYLN, which prints the graph bands falling beside it.
void Line(const std::string& bytes) {
  rt::Print(kPrinter, bytes, rt::kNoEnd);
  lib::GRCOPYLN();
}

std::string Trailing(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The FT screen passes this for the chi header, which it does not read.
const lib::CHIHDR& Placeholder() {
  static const lib::CHIHDR none;
  return none;
}

}  // namespace

std::string CORRTEXT(const std::string& label, const std::string& choice) {
  return lib::PRNKANJI(label + spectrum::TABDESC(choice));
}

void COPYCOND(const lib::CHIHDR& chihdr, const spectrum::FTHDR& ft, const std::string& title,
              std::int16_t& size, std::int16_t& margin) {
  rt::Place here("COPYCOND");
  margin = 0;
  size = lib::COPYSIZE();
  if (size == 0) return;
  (void)lib::PRNINIT(0);  // the printer's width and kind asked now when unknown
  if (size == 2 && lib::PRNCOLS() == 136 && lib::YESNO(t::kSideBySide) == -1) size = -2;
  const bool krange = STATE().PLOTKIND != kDistanceGraph;
  const std::int16_t x0 = krange ? kKRangeLeft : kFtLeft;
  margin = lib::GRCOPY(x0, 0, 639, 399, size, 0);
  if (lib::PRNCOLS() == 136) {
    margin = 0;
  } else if (margin > 30) {
    margin = 30;
  }
  const std::string lead = lib::PRNHPOS(margin);
  rt::Color(kCopyingColour);
  rt::Print(t::kCopying);
  rt::Color(kNormal);

  using lib::PRNKANJI;
  Line(lead + PRNKANJI(t::kSample) + lib::PRNBOLD(1) + PRNKANJI(Printable(ft.sample)) + lib::PRNBOLD(0));
  Line(lead + PRNKANJI(spectrum::detail::FullWidth(Printable(lib::FNNAME(title))) + t::kDate + rt::Date()));
  if (krange) {
    Line(lead + PRNKANJI(t::kDataFile + Printable(ft.data_file)));
    Line(lead + PRNKANJI(t::kSmoothWidth + lib::DECTAB(3, chihdr.smooth_width_per_angstrom)) + InvAngstrom() +
         "  " + PRNKANJI(Num(static_cast<int>(chihdr.smooth_passes)) + t::kPasses));
  }
  std::string atoms = t::kAbsorber + Printable(ft.absorber) + "  " + Trailing(Printable(ft.edge)) + t::kEdge;
  // The scatterer is named when the field holds an element, not a k weight.
  if (ft.scatterer > "5") atoms += t::kScatterer + Printable(ft.scatterer);
  Line(lead + PRNKANJI(atoms));
  if (!krange) {
    Line(lead + CORRTEXT(t::kCorrAbsPhase, ft.abs_phase));
    Line(lead + CORRTEXT(t::kCorrSctPhase, ft.sct_phase));
  }
  Line(lead + CORRTEXT(t::kCorrAmplitude, ft.amplitude));
  Line(lead + PRNKANJI(t::kCopyShift + lib::DECTAB(2, ft.de0_ev) + "eV"));
  Line(lead + PRNKANJI(t::kCopyRange));
  Line(lead + "  " + lib::DECTAB(2, ft.kmin) + " -" + Num(ft.kmax) + InvAngstrom());
  if (!krange) {
    Line(lead + PRNKANJI(t::kCopyWindow + Num(ft.taper_pct) + "%"));
    return;  // FTCOPY prints the peaks and ends the copy
  }
  const int n = size == 1 ? kSmallLines : size == -2 ? kLargeLines : 0;
  for (int i = 10; i <= n; ++i) lib::GRCOPYLN();
  lib::GRCOPY(x0, -1, 639, 399, size, 0);
  lib::PRNFLUSH();
}

void FTCOPY(const spectrum::FTHDR& ft, const rt::Array<float>& peakR,
            const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& chi_name,
            std::string& ft_name) {
  rt::Place here("FTCOPY");
  rt::Color(kNormal);
  lib::KEYCLEAR(1, 8);
  rt::SetKey(9, lib::FNNOEXT(lib::FNNAME(chi_name)));
  rt::SetKey(10, lib::FNNOEXT(lib::FNNAME(ft_name)));
  lib::GRPDISP(0);
  rt::KeyOn();
  ft_name = rt::InputItem(t::kCopyTitle);  // the next FT prompt offers it
  rt::KeyOff();
  lib::GRPDISP(1);

  std::int16_t size = 0, margin = 0;
  COPYCOND(Placeholder(), ft, ft_name, size, margin);
  if (size == 0) {
    rt::Color(kStatusColour);
    rt::Cls();
    return;
  }
  const int n = size == 1 ? kSmallLines : kLargeLines;
  if (npeaks > 0) {
    using lib::DECTAB;
    using lib::PRNHPOS;
    const auto at = [&](int dx) { return PRNHPOS(static_cast<std::int16_t>(margin + dx)); };
    Line(at(3) + lib::PRNKANJI(t::kPeakPos) + ":" + DECTAB(2, peakR(1)) + lib::ANGPRN() + at(109) +
         t::kPeakHeight + DECTAB(2, peakA(1)));
    for (int line = kConditionLinesFt + 2, s = 2; line <= n && s <= npeaks; ++line, ++s)
      Line(at(54) + DECTAB(2, peakR(s)) + lib::ANGPRN() + at(139) + DECTAB(2, peakA(s)));
  }
  if (size != 2)
    for (int i = npeaks + kConditionLinesFt + 1; i <= n; ++i) lib::GRCOPYLN();
  lib::GRCOPY(kFtLeft, -1, 639, 399, size, 0);
  lib::PRNFLUSH();
  rt::Color(kStatusColour);
  rt::Cls();
}

}  // namespace fourier
