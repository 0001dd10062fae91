// ANALRPT, RPTLINE, RPTGRAPH and PRNSKIP: the printed analysis report.
//
// State of the line engine, from RPTLINE(136 or 80) to RPTLINE(-1) of one
// report: the paper position (head dots from 1), the line pitch (0 when no
// graph stands beside the text), the tops of the four graph places and the
// dots printed of each, the print position of each copy and the index of
// the saved copies.
#include "spectrum/analrpt.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "library/dectab.h"
#include "library/dialogs.h"
#include "library/hardcopy.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "runtime/channels.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/detail/box.h"
#include "spectrum/detail/report_texts.h"
#include "spectrum/qevomir.h"
#include "spectrum/qevomio_dialog.h"
#include "spectrum/qevphio.h"
#include "spectrum/rptsel.h"

namespace spectrum {

namespace {

namespace t = rpttext;

constexpr int kPrinter = 3;
constexpr int kPlaceDots = 408;  // 17 bands of 24 dots
constexpr int kPageLines = 53;   // text lines after the set-up line

struct Engine {
  int pos = 1;
  int pitch = 0;
  std::array<int, 5> top{};
  std::array<int, 5> done{};
  std::array<std::string, 7> hpos;
  SavedCopy index[6];
};

Engine& State() {
  static Engine e;
  return e;
}

bool EscP() { return lib::PRNTYPE() == "E"; }

void Out(const std::string& bytes) { rt::Print(kPrinter, bytes, rt::kNoEnd); }
void LineEnd() { rt::Print(kPrinter, ""); }

// The start of a report: the printer's reset, then its set-up (kanji mode
// off and spacing, the download of the PC-PR Å), then the line spacing.
void Start(int spacing) {
  Out(lib::PRNINIT(1) + lib::PRNINIT(0));
  rt::Print(kPrinter, lib::PRNLF(static_cast<std::int16_t>(spacing)));
}

bool AnySaved(const rt::Array<std::int16_t>& sel) {
  for (int i = 1; i <= 5; ++i)
    if (sel(i) != 0) return true;
  return false;
}

void ReadIndex(Engine& e) {
  detail::SavedCopiesOpen();
  detail::SavedCopiesIndex(e.index);
}

// The band of copy c that starts d dots into its place: saved copies from
// channel 5, copy 6 from the screen.
std::string Band(const Engine& e, int c, int d) {
  if (c == 6) return lib::GRIMLINE(static_cast<std::int16_t>(d));
  return detail::SavedBand(e.index[c], d / 24);
}

// Whether place p (1..4) has a copy to print, and its copies.
bool PlaceHas(const rt::Array<std::int16_t>& sel, int p) {
  switch (p) {
    case 1: return sel(1) != 0;
    case 2: return sel(2) != 0;
    case 3: return sel(3) != 0 || sel(4) != 0;
    default: return sel(5) != 0 || sel(6) != 0;
  }
}
std::array<int, 2> PlaceCopies(int p) {
  switch (p) {
    case 1: return {1, 0};
    case 2: return {2, 0};
    case 3: return {3, 4};
    default: return {5, 6};
  }
}

// A text line being built: texts in printer form, codes as they stand.
class Line {
 public:
  Line& T(const std::string& sjis) {
    out_ += lib::PRNKANJI(sjis);
    return *this;
  }
  Line& C(const std::string& code) {
    out_ += code;
    return *this;
  }
  // A number printed as a number: leading blank (or "-") and a trailing blank.
  Line& N(float x) { return T(rt::STR(x) + " "); }
  Line& N(int x) { return T(rt::STR(x) + " "); }
  Line& Dec(int col, float x) { return T(lib::DECTAB(static_cast<std::int16_t>(col), x)); }
  // A field of the data file, control bytes and cut characters blank.
  Line& F(const std::string& raw) { return T(Printable(raw)); }
  const std::string& str() const { return out_; }

  static std::string Printable(const std::string& raw) {
    std::string s = detail::Shown(raw);
    for (std::size_t i = 0; i < s.size();) {
      const std::size_t len = rt::CharLen(s, i);
      const auto b = static_cast<std::uint8_t>(s[i]);
      if (len == 1 && !((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF))) s[i] = ' ';
      i += len;
    }
    return s;
  }

 private:
  std::string out_;
};

// Å^-1 on paper.
std::string InvAngstrom() { return lib::ANGPRN() + lib::PRNSUPSUB(1) + "-1" + lib::PRNSUPSUB(0); }

bool Contains(const std::string& field, const char* what) { return rt::InStr(field, what) != 0; }

// Full-width forms of the ASCII characters 20h..7Eh and of the half-width
// katakana A1h..DFh.
constexpr std::uint16_t kWideAscii[95] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B,
    0x8143, 0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262,
    0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D,
    0x818F, 0x816E, 0x814F, 0x8151, 0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293,
    0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,
};
constexpr std::uint16_t kWideKana[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383,
    0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F,
    0x8393, 0x814A, 0x814B,
};

}  // namespace

namespace detail {

void ResetReport() { State() = Engine{}; }

std::string FullWidth(const std::string& sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    const std::size_t len = rt::CharLen(sjis, i);
    const auto b = static_cast<std::uint8_t>(sjis[i]);
    std::uint16_t wide = 0;
    if (len == 1 && b >= 0x20 && b <= 0x7E) wide = kWideAscii[b - 0x20];
    if (len == 1 && b >= 0xA1 && b <= 0xDF) wide = kWideKana[b - 0xA1];
    if (wide != 0) {
      out += static_cast<char>(wide >> 8);
      out += static_cast<char>(wide & 0xFF);
    } else {
      out += sjis.substr(i, len);
    }
    i += len;
  }
  return out;
}

std::string HalfWidth(const std::string& sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    const std::size_t len = rt::CharLen(sjis, i);
    char narrow = 0;
    if (len == 2) {
      const auto code = static_cast<std::uint16_t>((static_cast<std::uint8_t>(sjis[i]) << 8) |
                                                   static_cast<std::uint8_t>(sjis[i + 1]));
      for (int c = 0; c < 95 && narrow == 0; ++c)
        if (kWideAscii[c] == code) narrow = static_cast<char>(0x20 + c);
      for (int c = 0; c < 63 && narrow == 0; ++c)
        if (kWideKana[c] == code) narrow = static_cast<char>(0xA1 + c);
    }
    if (narrow != 0) {
      out += narrow;
    } else {
      out += sjis.substr(i, len);
    }
    i += len;
  }
  return out;
}

}  // namespace detail

void PRNSKIP(std::int16_t target, std::int16_t& current) {
  if (target > current) {
    rt::Print(kPrinter, lib::PRNLF(static_cast<std::int16_t>(target - current)));
    current = target;
  }
}

namespace {

void Skip(Engine& e, int target) {
  std::int16_t cur = static_cast<std::int16_t>(e.pos);
  PRNSKIP(static_cast<std::int16_t>(target), cur);
  e.pos = cur;
}

}  // namespace

void RPTLINE(std::int16_t code, const rt::Array<std::int16_t>& sel) {
  rt::Place here("RPTLINE");
  Engine& e = State();
  const bool escp = EscP();
  if (code == 136 || code == 80) {
    e = Engine{};
    bool any = false;
    for (int i = 1; i <= 6; ++i) any = any || sel(i) != 0;
    if (code == 136 && any) {
      if (AnySaved(sel)) ReadIndex(e);
      const int place_pos = escp ? 430 : 416;
      for (int c : {1, 2, 3, 5}) e.hpos[c] = lib::PRNHPOS(static_cast<std::int16_t>(place_pos));
      e.hpos[4] = lib::PRNHPOS(escp ? 660 : 658);
      e.hpos[6] = lib::PRNHPOS(escp ? 627 : 620);
      e.pitch = escp ? 36 : 32;
      e.top = escp ? std::array<int, 5>{0, 73, 541, 1009, 1477} : std::array<int, 5>{0, 65, 481, 897, 1313};
      Start(e.pitch);
      e.pos = e.pitch + 1;
      if (sel(6) != 0) {
        std::int16_t x1 = 137, x2 = 639;
        (void)lib::GRIMSET(x1, x2, 1, 0, lib::PRNTYPE());
      }
    } else {
      Start(escp ? 36 : 32);
      e.pitch = 0;
    }
    return;
  }
  if (code < 0) {
    if (e.pitch != 0) {
      rt::Close(detail::kReportChannel);
      Out(lib::GRIMEND());
    }
    return;
  }
  if (e.pitch == 0) {
    LineEnd();
    return;
  }
  const int next = e.pos + e.pitch;
  if (e.pos < e.top[1] && e.top[1] < next) Skip(e, e.top[1]);
  for (int p = 1; p <= 4; ++p) {
    if (e.top[p] <= e.pos && e.pos < e.top[p] + kPlaceDots) {
      if (PlaceHas(sel, p) && e.done[p] < kPlaceDots) {
        do {
          Skip(e, e.top[p] + e.done[p]);
          for (int c : PlaceCopies(p))
            if (c != 0 && sel(c) != 0) Out(e.hpos[c] + Band(e, c, e.done[p]));
          e.done[p] += 24;
        } while (e.top[p] + e.done[p] < next && e.done[p] != kPlaceDots);
      }
      if (p <= 3 && e.top[p] + kPlaceDots < next) Skip(e, e.top[p] + kPlaceDots);
    }
    if (p <= 3 && e.top[p] + kPlaceDots <= e.pos && e.pos < e.top[p + 1] && e.top[p + 1] < next)
      Skip(e, e.top[p + 1]);
  }
  Skip(e, next);
}

void RPTGRAPH(const rt::Array<std::int16_t>& sel) {
  rt::Place here("RPTGRAPH");
  Engine& e = State();
  const bool escp = EscP();
  if (AnySaved(sel)) ReadIndex(e);
  for (int c : {1, 2, 3, 5}) e.hpos[c] = lib::PRNHPOS(40);
  e.hpos[4] = lib::PRNHPOS(300);
  e.hpos[6] = lib::PRNHPOS(262);
  const bool all = sel(1) != 0 && sel(2) != 0 && PlaceHas(sel, 3) && PlaceHas(sel, 4);
  // The gap after each place: closer when all four are printed.
  const std::string gap = all ? (escp ? lib::PRNLF(40) + "\r\n" : std::string())
                              : lib::PRNLF(static_cast<std::int16_t>(escp ? 60 : 8)) + "\r\n";
  const std::string band_spacing = lib::PRNLF(24);
  if (sel(6) != 0) {
    std::int16_t x1 = 137, x2 = 639;
    rt::Print(kPrinter, lib::GRIMSET(x1, x2, 1, 0, lib::PRNTYPE()));
  } else {
    rt::Print(kPrinter, band_spacing);
  }
  for (int p = 1; p <= 2; ++p) {
    if (sel(p) != 0)
      for (int b = 0; b < e.index[p].bands; ++b) rt::Print(kPrinter, e.hpos[p] + Band(e, p, 24 * b));
    Out(gap + band_spacing);
  }
  // Places 3 and 4: their two copies side by side, band by band.
  for (int p = 3; p <= 4; ++p) {
    if (!PlaceHas(sel, p)) continue;
    for (int b = 0; b < 17; ++b) {
      for (int c : PlaceCopies(p))
        if (sel(c) != 0) Out(e.hpos[c] + Band(e, c, 24 * b));
      LineEnd();
    }
    if (p == 3) Out(gap + band_spacing);
  }
  Out(lib::GRIMEND());
  // The saved-copies file is not left open for the next report to find.
  rt::Close(detail::kReportChannel);
}

void ANALRPT(const SPECHDR& hdr, const rt::Array<SCANBLK>& blocks, const lib::CHIHDR& chihdr,
             const FTHDR& fthdr, const CONDREC& cond, const rt::Array<float>& peakR,
             const rt::Array<float>& peakA, std::int16_t npeaks, const std::string& base) {
  rt::Place here("ANALRPT");
  rt::Array<std::int16_t> sel(6);
  sel(1) = static_cast<std::int16_t>(cond.COPYON(1) & cond.MEASURED);
  sel(2) = static_cast<std::int16_t>(cond.COPYON(2) & cond.MEASURED);
  for (int i = 3; i <= 6; ++i) sel(i) = cond.COPYON(i);
  if (lib::PRNCOLS() != 80 && lib::PRNCOLS() != 136) (void)lib::PRNINIT(1);  // asks the width
  const std::int16_t width = lib::PRNCOLS();
  RPTLINE(width, sel);
  const int m = width == 80 ? 30 : 0;
  auto hpos = [&](int n) { return lib::PRNHPOS(static_cast<std::int16_t>(m + n)); };
  const std::string indent = hpos(8);
  int s = 0;
  auto line = [&](const Line& l) {
    Out(l.str());
    RPTLINE(0, sel);
  };
  const std::string date = rt::Date(), time = rt::Time();
  const Line name_line = Line().C(indent).T(detail::FullWidth(Line::Printable(lib::FNNAME(base))))
                             .T("   Date " + date).T("  Time " + time);

  // Measurement.
  line(Line().C(hpos(4)).T(t::kRptTitle).T("  QEVOMIR  Ver. ").T(kQevomirVersion).T(t::kRptTitle2));
  line(name_line);
  line(Line().C(indent).C(lib::PRNWIDE(1)).T(t::kSample).C(lib::PRNWIDE(0)));
  line(Line().C(indent).T(" ").C(lib::PRNBOLD(1)).F(hdr.sample).C(lib::PRNBOLD(0)));
  line(Line().C(indent).T(t::kDataFile).F(hdr.data_file));
  const bool beamline = Contains(hdr.instrument, "BL");
  const bool laboratory = !beamline && Contains(hdr.instrument, "ORPA");
  {
    Line l;
    l.C(indent);
    if (beamline) l.T(t::kBeamline);
    if (laboratory) l.T(t::kLaboratory);
    l.F(hdr.instrument).T(t::kMeasured).F(hdr.date).T(" ").F(hdr.time);
    line(l);
  }
  if (beamline) {
    line(Line().C(indent).T(t::kRingCurrent).N(hdr.source2).T("mA"));
  } else if (laboratory) {
    line(Line().C(indent).T(t::kSource).N(hdr.source1).T("kV   ").N(hdr.source2).T("mA"));
  } else {
    ++s;
  }
  line(Line().C(indent).T(t::kCrystal).F(hdr.crystal).T(t::kSpacing).Dec(3, hdr.d_spacing).T(" ").C(lib::ANGPRN()));
  if (beamline) {
    line(Line().C(indent).T(t::kDarkIo).N(hdr.io_term).T("counts/s   I ").N(hdr.i_term).T("counts/s"));
  } else {
    line(Line().C(indent).T(t::kIntIo).N(hdr.io_term).T(t::kSecondsI).N(hdr.i_term).T(t::kSeconds));
  }
  // The scan blocks are printed in the units of the file's own axis: beamline
  // spectra were stepped in Bragg angle, but an energy-axis file from a
  // beamline holds energies and must not be labelled in degrees.
  const bool angle_axis = IsAngleAxis(hdr);
  const int nb = std::max(0, std::min<int>(hdr.nb, blocks.ubound()));
  for (int i = 1; i <= nb; ++i) {
    const SCANBLK& b = blocks(i);
    const float end = i < nb ? blocks(i + 1).start : hdr.blocks_end;
    Line l;
    l.C(indent).T(t::kBlock).Dec(2, static_cast<float>(i)).C(hpos(68));
    if (angle_axis) {
      l.Dec(4, b.start).C(hpos(130)).T("-").Dec(4, end).T(t::kDegree);
      l.C(hpos(208)).T(t::kStep).Dec(4, b.step).T(t::kDegree);
      l.C(hpos(304)).Dec(4, b.points).T(t::kPoints);
      l.C(hpos(336)).Dec(4, b.count_time).T(t::kCountTime);
    } else {
      l.Dec(7, b.start).C(hpos(130)).T("-").Dec(7, end).T("eV");
      l.C(hpos(208)).T(t::kStep).Dec(5, b.step).T("eV");
      l.C(hpos(304)).Dec(4, b.points).T(t::kPoints);
    }
    line(l);
  }
  line(Line().C(indent).T(t::kAbsorber).F(hdr.absorber).T("  ").F(rt::RTrim(hdr.edge)).T(t::kEdge));
  line(Line());

  // Background, edge and normalisation.
  const bool measured = cond.MEASURED != 0;
  if (measured) {
    line(Line().C(indent).T(t::kPreEdge).N(cond.PRESTART).T("eV  -").N(cond.PREEND).T("eV"));
    line(Line().C(indent).T(t::kMonitor).N(cond.MONSTART).T("eV  -").N(cond.MONEND).T("eV"));
  } else {
    s += 2;
  }
  {
    Line l;
    l.C(indent).T(t::kMu).C(lib::PRNSUPSUB(-1)).T("BG").C(lib::PRNSUPSUB(0)).T("= ");
    l.T(rt::LTrim(lib::DECTAB(3, hdr.vic_a))).T(t::kLambda).C(lib::PRNSUPSUB(1)).T("3").C(lib::PRNSUPSUB(0));
    l.T(hdr.vic_b >= 0 ? " +" : " -").Dec(2, std::fabs(hdr.vic_b)).T(t::kLambda);
    l.C(lib::PRNSUPSUB(1)).T("4").C(lib::PRNSUPSUB(0));
    l.T(hdr.vic_c >= 0 ? " +" : " -").Dec(2, std::fabs(hdr.vic_c));
    line(l);
  }
  if (measured) {
    line(Line().C(indent).T(t::kNorm).N(cond.POSTSTART).T("eV  -").N(cond.POSTEND).T("eV"));
  } else {
    ++s;
  }
  line(Line().C(indent).T(t::kE0).N(hdr.e0_ev).T("eV     ").T(t::kJump).Dec(3, hdr.jump));
  if (measured) {
    line(Line().C(indent).T(t::kE0Est).N(cond.E0EST).T("eV    2:").N(cond.E0).T("eV"));
  } else {
    ++s;
  }

  // EXAFS extraction.
  const int passes = chihdr.smooth_passes;
  {
    Line l;
    l.C(indent);
    if (passes > 0) l.T(t::kProvisional);
    l.T(t::kMu0).C(lib::PRNSUPSUB(-1)).T("0").C(lib::PRNSUPSUB(0)).T(t::kKOrder).N(cond.ORDER);
    l.T(t::kOrderWeight).C(lib::PRNSUPSUB(1)).T(rt::Trim(rt::STR(cond.WEIGHT))).C(lib::PRNSUPSUB(0));
    line(l);
  }
  if (passes > 0) {
    line(Line().C(indent).T(t::kSmoothRange).Dec(3, cond.GRIDSTART).T(" -").N(cond.GRIDEND).C(InvAngstrom())
             .T(t::kSmoothStep).Dec(3, cond.KINTV).T(" ").C(InvAngstrom()));
    line(Line().C(indent).T(rt::Trim(rt::STR(cond.SPOINT))).T(t::kSmoothPoints).N(passes).T(t::kTimes));
  } else {
    s += 2;
  }
  line(Line());

  // Corrections and the transform.
  line(Line().C(indent).T(t::kAbsPhase).T(TABDESC(fthdr.abs_phase)));
  line(Line().C(indent).T(t::kSctPhase).T(TABDESC(fthdr.sct_phase)));
  {
    Line l;
    l.C(indent).T(t::kAmplitude).T(TABDESC(fthdr.amplitude));
    std::string scatterer = fthdr.scatterer;
    if (lib::ATOMICNO(scatterer) != 0) l.T(t::kScatterer).F(fthdr.scatterer);
    line(l);
  }
  line(Line().C(indent).T(t::kFtDe0).Dec(2, fthdr.de0_ev).T(" eV"));
  line(Line().C(indent).T(t::kFtRange).Dec(3, fthdr.kmin).T(" -").N(fthdr.kmax).C(InvAngstrom()));
  if (fthdr.taper_pct > 0) {
    line(Line().C(indent).T(t::kHamming).N(fthdr.taper_pct).T("%"));
  } else {
    line(Line().C(indent).T(t::kNoWindow));
  }
  line(Line());
  if (npeaks >= 1) {
    line(Line().C(indent).T(t::kPeakHead));
    line(Line().C(indent).T(t::kPeakDist).C(lib::ANGPRN()).T(std::string(10, ' ')).T(t::kPeakFt));
  } else {
    s += 2;
  }

  // The peaks, as many as the page holds, then empty lines to its end.
  int L = nb - s + 31;
  for (int j = 1; j <= npeaks && L <= kPageLines; ++j, ++L)
    line(Line().C(indent).Dec(4, peakR(j)).C(hpos(105)).Dec(3, peakA(j)));
  for (L = nb + 31 + npeaks - s; L <= kPageLines; ++L) line(Line());

  bool any = false;
  for (int i = 1; i <= 6; ++i) any = any || sel(i) != 0;
  if (width == 80 && any) {
    rt::Print(kPrinter, "\f");
    rt::Print(kPrinter, name_line.str());
    RPTGRAPH(sel);
  } else {
    RPTLINE(-1, sel);
  }
  Out("\f");
  lib::PRNFLUSH();
}

}  // namespace spectrum
