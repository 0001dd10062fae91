// QEVSUB, the stages with their screens: VICTPAR, BKGNORM, FKEYPOLL,
// SMTHSTOP, CHIEXTR, FTSTAGE.
//
// State: the Victoreen cache and the transform's k range, kept for the run.
#include "spectrum/qevsub_stages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "library/dectab.h"
#include "library/dialogs.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "library/theory.h"
#include "pc98/keyboard.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/detail/screen_texts.h"
#include "spectrum/prnrecx.h"
#include "spectrum/qevomio_dialog.h"
#include "spectrum/qevphio_screens.h"
#include "spectrum/qevsub_graphs.h"
#include "spectrum/qevsub_report.h"
#include "spectrum/qevtext.h"

namespace spectrum {

namespace {

namespace t = detail::text;

constexpr int kNormal = 6;
constexpr int kHighlight = 14;
constexpr int kStatusColour = 2;
constexpr int kMarkColour = 5;
constexpr std::int16_t kTableChannel = 4;
constexpr char kVictoreenFile[] = "VICTOREN.PAR";
constexpr char kVictoreenId[] = "Victoreen Constant C1,D1";

VictCache victoreen;
FtKRange krange;

pc98::Graphics& Gr() { return rt::Machine().graphics(); }

// The text window rows 1-24 and the graphics cleared.
void ClearScreen() {
  rt::ViewPrint(1, 24);
  rt::Cls();
  pc98::Graphics& g = Gr();
  g.ResetViewport();
  g.ClearScreen();
}

bool CopyOn(const CONDREC& cond, int n) { return cond.RPTON != 0 && cond.COPYON(n) != 0; }

// A text of a number without its leading blank.
std::string Bare(float v) { return rt::LTrim(rt::STR(v)); }

// The Victoreen table up to the line of element z (lines 1..z + 1).
std::string ReadVictoreen(const std::string& file, std::int16_t z) {
  lib::PAROPEN(file, kTableChannel, kVictoreenId);
  std::string text = std::string(kVictoreenId) + "\r\n";
  for (int line = 2; line <= z + 1 && !rt::Eof(kTableChannel); ++line)
    text += rt::LineInput(kTableChannel) + "\r\n";
  rt::Close(kTableChannel);
  return text;
}

// The points (x(i), y(i)), i = lo..hi, in colour on the current graph.
void Mark(const rt::Array<float>& x, const rt::Array<float>& y, int lo, int hi) {
  pc98::Graphics& g = Gr();
  for (int i = lo; i <= hi; ++i) g.Pset(x(i), y(i), kMarkColour);
}

// "極大･極小が少ないので" (or the reason given), the order and "次多項式によるμoを",
// "そのまま使用します。".
void KeepPolynomial(const char* reason, std::int16_t order) {
  rt::Beep();
  rt::Print(reason);
  rt::Print({order, text::kPolyMu0A});
  rt::Print(text::kPolyMu0B);
}

// A message, a key wait.
void Refuse(std::initializer_list<const char*> lines) {
  rt::Beep();
  for (const char* line : lines) rt::Print(line);
  lib::ANYKEY();
}

// --- BKGNORM's display of an accepted fit

void PrintTerms(const char* label, double a, double b, double c) {
  rt::Print({label, rt::Tab{10}, rt::PrintItem::Double(a), rt::Tab{34}, rt::PrintItem::Double(b),
             rt::Tab{58}, rt::PrintItem::Double(c)});
}

void PrintFit(const BkgResult& r) {
  rt::Print(t::kVictoreenTitle);
  rt::Print({rt::Tab{18}, t::kCubicTerm, rt::Tab{42}, t::kQuarticTerm, rt::Tab{66}, t::kConstTerm});
  PrintTerms(t::kFirstSolve, r.first[0], r.first[1], r.first[2]);
  for (const auto& p : r.passes) PrintTerms(t::kRefinement, p[0], p[1], p[2]);
  rt::Print();
  PrintTerms(t::kTotal, r.A, r.B, r.C);
}

// The background on the first graph, the subtracted spectrum with the
// post-edge curve, E0 and the jump on the second.
void ShowBackground(const BkgResult& r, const rt::Array<float>& E, const rt::Array<float>& lambda,
                    const rt::Array<float>& mu, std::int16_t N, float ymax, const CONDREC& cond) {
  PLOTWIDE(E, mu, r.ymin_graph, ymax, E(1), 1, E(N), N);
  Mark(E, r.background, 1, N);
  if (CopyOn(cond, 1)) SCRSAVE(1, 0);
  PLOTWIDE(E, r.mu, r.ymin, r.ymax, E(1), 1, E(N), N);
  const EdgeJumpResult& j = r.edge;
  if (cond.E0HAND == 0 && j.pe >= 1) {
    pc98::Graphics& g = Gr();
    for (int i = j.pe; i >= std::max<int>(j.walk_end, 1); --i) {
      const double l = lambda(i);
      g.Pset(E(i), static_cast<float>((j.B2 * l + j.A2) * l * l * l), kMarkColour);
    }
    lib::KPUT(2, 2, "  Eo=" + Bare(j.E0) + "eV", 7, 0);
  }
  lib::KPUT(2, 20, "Jump" + rt::STR(j.jump), 7, 0);
}

// --- CHIEXTR's pieces

// One smoothing pass with its counter at column 2 of the current row.
void Pass(SmoothState& s, const rt::Array<float>& from, rt::Array<float>& to) {
  SGSMOOTH(from, to, s.npts, s.C, s.m, s.passes);
  rt::Locate(rt::CsrLin(), 2);
  rt::Print({s.passes}, rt::kNoEnd);
}

const char* ModeLine(int mode) {
  switch (mode) {
    case 1: return t::kFKey1;
    case 2: return t::kFKey2;
    case 3: return t::kFKey3;
    default: return nullptr;
  }
}

// The line of mode on the panel, in colour.
void ModeLineIn(int mode, std::int16_t lastrow, int colour) {
  const char* line = ModeLine(mode);
  if (line == nullptr) return;
  rt::Color(colour);
  rt::Locate(lastrow + mode + 1, 2);
  rt::Print(line, rt::kNoEnd);
}

}  // namespace

FtKRange& FTKRANGEVAL() { return krange; }

namespace detail {
void ResetStages() {
  victoreen = VictCache{};
  krange = FtKRange{};
}
int VictoreenReads() { return victoreen.reads; }
}  // namespace detail

// ===========================================================================
// Background, edge and normalisation

void VICTPAR(std::string& symbol, const std::string& edge, double& c) {
  rt::Place here("VICTPAR");
  const std::string file = lib::PARDIR() + kVictoreenFile;
  const VictResult r = VICTPAR(symbol, edge, victoreen, [&] {
    std::string s = symbol;
    return ReadVictoreen(file, lib::ATOMICNO(s));
  });
  switch (r.status) {
    case VictStatus::kOk:
      c = r.c;
      return;
    case VictStatus::kBadTable:
      lib::PARBAD(file);
    case VictStatus::kCannotAnalyse:
      rt::Beep();
      rt::Print(text::kCannotAnalyse);
      PROGEXIT();
  }
}

void BKGNORM(SPECHDR& hdr, rt::Array<SCANBLK>& blocks, CONDREC& cond, rt::Array<float>& lambda,
             rt::Array<float>& E, std::int16_t& chistart, rt::Array<float>& mu, std::int16_t& N) {
  rt::Place here("BKGNORM");
  lib::KEYCLEAR(1, 10);
  chistart = 0;
  float E0 = 0;
  if (cond.MEASURED == 0) {
    E0 = hdr.e0_ev;
  } else {
    E0 = E(EDGEEST(E, mu, N));
    cond.E0EST = E0;
    float ymin = 0, ymax = 0;
    std::int16_t one = 1, n = N;
    lib::MINMAX(ymin, ymax, mu, one, n);
    BkgRegions g;
    BkgResult fit;
    for (;;) {
      rt::Color(kStatusColour);
      PLOTWIDE(E, mu, ymin, ymax, E(1), 1, E(N), N);
      std::string symbol = hdr.absorber;
      BKGAUTO(E, E0, g.bs, g.be, N, symbol, hdr.edge);
      SetField(hdr.absorber, symbol);
      Mark(E, mu, g.bs, g.be);
      lib::SHOWVAL(4, 2, "Start", E, "eV", g.bs);
      lib::SHOWVAL(5, 4, "End", E, "eV", g.be);
      MONIAUTO(E, E0, g.ms, g.me, N);
      Mark(E, mu, g.ms, g.me);
      lib::SHOWVAL(4, 55, "Moni Start", E, "eV", g.ms);
      lib::SHOWVAL(5, 57, "Moni End", E, "eV", g.me);
      REGNEDIT(cond, E, mu, g.bs, g.be, g.ms, g.me, chistart, E0, N);

      rt::Color(kNormal);
      ClearScreen();
      PRNRECX(hdr, blocks);
      rt::Print();
      fit = BkgCompute(E, lambda, mu, N, ymin, ymax, g, cond.VICRATIO, cond.E0HAND, E0);
      if (fit.status == BkgStatus::kBadRegions) {
        rt::Beep();
        rt::Print(text::kBadRegions);
        if (std::isfinite(fit.factor)) rt::Print({text::kRecurrence, rt::PrintItem::Double(fit.factor)});
        rt::Print(text::kBackToRegions);
        lib::ANYKEY();
        continue;
      }
      PrintFit(fit);
      ShowBackground(fit, E, lambda, mu, N, ymax, cond);
      if (fit.status == BkgStatus::kBadJump) {
        // A jump that is not positive cannot normalise the spectrum.
        Refuse({text::kBadJump, text::kBackToRegions});
        continue;
      }
      break;
    }
    BkgCommit(fit, g, E, mu, N, hdr, cond);
    E0 = hdr.e0_ev;
    if (CopyOn(cond, 2)) SCRSAVE(2, 0);
  }

  // The XANES view.
  std::int16_t lo = 0, hi = 0;
  XanesRange(E, E0, N, lo, hi);
  float ymin = 0, ymax = 0;
  std::int16_t a = lo, b = hi;
  lib::MINMAX(ymin, ymax, mu, a, b);
  PLOTWIDE(E, mu, ymin, ymax, E0 - 30.0f, lo, E0 + 70.0f, hi);
  if (cond.MEASURED == 0 && lib::YESNO(t::kAskChiStart) == -1) chistart = CHISTART(E, mu, E0, lo, hi);
  rt::Cls();
  if (CopyOn(cond, 3)) SCRSAVE(3, 0);
  chistart = ChiStartRule(E, E0, N, chistart);
  ClearScreen();
}

// ===========================================================================
// EXAFS extraction

void FKEYPOLL(std::int16_t& mode, std::int16_t row, std::int16_t& lastrow) {
  if (row == lastrow) {
    lastrow = 17;
    rt::ViewPrint(18, 24);
    rt::Locate(18, 1);
    rt::Print(t::kFKeyTitle);
    for (const char* line : {t::kFKey1, t::kFKey2, t::kFKey3}) rt::Print(std::string(" ") + line);
    rt::Print(t::kFKey10);
    rt::Print();
    rt::Print(t::kFKeyStop, rt::kNoEnd);
    return;
  }
  // The smoothing counter stays where it stands.  Its place is read from the
  // screen before any runtime call, which may bring up the stop question of
  // a STOP or of the window's close and move the cursor.
  pc98::TextScreen::Pos at = rt::Machine().text().cursor();
  while (const std::optional<rt::Key> key = rt::InKey()) {
    if (key->Is('\x03')) {
      rt::Locate(row + 5, 1);
      lib::ABORTASK();
    } else if (key->IsFunctionKey(10)) {
      rt::ViewPrint(row + 5, lastrow);
      (void)lib::PRNGUARD(SCRCOPY);
      rt::ViewPrint(row, lastrow);
      rt::Cls();
      at = rt::Machine().text().cursor();
      continue;
    } else if (key->IsFunctionKey(1) || key->IsFunctionKey(2) || key->IsFunctionKey(3)) {
      ModeLineIn(mode, lastrow, kNormal);
      mode = static_cast<std::int16_t>(key->code() - 58);
      ModeLineIn(mode, lastrow, kHighlight);
      rt::Color(kNormal);
    } else {
      ModeLineIn(mode, lastrow, kNormal);
      mode = 0;
      rt::Color(kNormal);
    }
    rt::Locate(at.row, at.col);
  }
  if (rt::Machine().text().cursor() != at) rt::Locate(at.row, at.col);
}

namespace {

// The key poll between passes, with the screen held kSmoothHold first where a
// person watches: a key pressed while it is held is read at once, as one
// pressed between passes, and the hold goes on for the rest of its time.
void HeldPoll(std::int16_t& mode, std::int16_t row, std::int16_t& lastrow) {
  for (std::chrono::milliseconds left = kSmoothHold;;) {
    left = rt::Hold(left);
    FKEYPOLL(mode, row, lastrow);
    if (left <= std::chrono::milliseconds::zero()) return;
  }
}

}  // namespace

std::int16_t SMTHSTOP(const SmoothState& s, float klimit, std::int16_t pass_limit, std::int16_t row,
                      std::int16_t lastrow, std::int16_t mode) {
  PLOTKDATA2(s.gk, s.gy, 1, s.npts);
  bool stop = false;
  if (s.passes >= pass_limit) {
    stop = true;
  } else if (mode == 1) {
    rt::Cls();
  } else if (mode == 2) {
    stop = true;
  } else {
    const SmoothGaps gaps = SmoothExtremaGaps(s);
    const pc98::Graphics& g = Gr();
    for (std::size_t e = 0; e < gaps.at.size(); ++e) {
      const std::int16_t at = gaps.at[e];
      const std::string label = Bare(s.gk(at));
      const int len = static_cast<int>(label.size());
      const auto v = g.WorldToView(s.gk(at), s.gy(at));
      long x = std::lrint(v.x + 238.0f - 4.0f * static_cast<float>(len));
      if (x <= 237) x = 238;
      if (x + 8L * len > 639) x = 639 - 8L * len;
      const long y = std::lrint(gaps.is_max[e] ? v.y - 8.0f : v.y + 4.0f);
      lib::KPUT(static_cast<std::int16_t>(std::clamp<long>(x, -32768, 32767)),
                static_cast<std::int16_t>(std::clamp<long>(y, -32768, 32767)), lib::SMALLTXT(label), 4, 0);
    }
    rt::Print();
    rt::Print(t::kGapTitle);
    rt::Print({t::kGapMax, gaps.maxgap, t::kGapMaxB, klimit, t::kInvAngstrom, ")"});
    rt::Print({t::kGapMin, gaps.mingap, t::kPoints});
    if (mode == 3) {
      rt::ViewPrint(row + 5, lastrow);
      rt::Print(t::kAskSmoothEnd);
      stop = lib::YESNO(" ") == -1;
      rt::Cls();
      rt::ViewPrint(row, lastrow);
    } else {
      stop = SmoothAutoStop(gaps, s.X);
    }
  }
  if (!stop) return 0;
  rt::Locate(lastrow - 4, 2);
  rt::Print(t::kSmoothEnd, rt::kNoEnd);
  rt::Beep();
  return -1;
}

void CHIEXTR(lib::CHIHDR& chihdr, CONDREC& cond, rt::Array<float>& E, rt::Array<float>& mu,
             rt::Array<float>& k, rt::Array<float>& chi, std::int16_t& chistart, std::int16_t& N,
             const std::string& name) {
  rt::Place here("CHIEXTR");
  rt::ViewPrint(1, 24);
  rt::Cls();
  rt::Color(kHighlight);
  rt::Print(rt::WithName(t::kFileLine, lib::FNNAME(name)));
  rt::Color(kNormal);
  rt::ViewPrint(2, 24);
  lib::KEYCLEAR(1, 10);

  // The polynomial mu0 and its preview.
  rt::Array<float> mu0(std::max<int>(N - chistart + 1, 1));
  const Mu0PolyResult poly = MU0POLY(chi, mu, mu0, cond.ORDER, cond.WEIGHT, chihdr.e0_ev, E, chistart, N, k);
  if (poly.status != Mu0PolyStatus::kOk) {
    Refuse({poly.status == Mu0PolyStatus::kBadFit ? text::kBadPolyFit : text::kFewChiPoints});
    N = 0;
    ClearScreen();
    return;
  }
  rt::Array<float> p(N);
  for (int i = 1; i <= N; ++i) p(i) = (mu(i) - poly.a1 * k(i) - poly.a0) * (k(i) * k(i) * k(i));
  PLOTKDATA(k, p, 1, N);
  rt::Print({cond.ORDER, t::kPolyTitle});
  rt::Print({t::kWeightA, cond.WEIGHT, t::kWeightB});
  rt::Print({"k=", k(poly.f), "-", k(N), t::kInvAngstrom});
  for (int i = 1; i <= N; ++i)
    Gr().Pset(k(i), (mu0(i) - poly.a1 * k(i) - poly.a0) * (k(i) * k(i) * k(i)), kMarkColour);

  // The smoothing.
  std::int16_t method = cond.EXTMETH;
  SmoothState s;
  const rt::Array<float> chi_k3 = chi;  // k^3 (mu - mu0) of the polynomial
  if (method != 2) {
    const SmoothSetup setup = SmoothBegin(s, k, chi, N, cond.SPOINT, cond.KINTV, cond.KLIMIT);
    if (setup != SmoothSetup::kOk) {
      KeepPolynomial(setup == SmoothSetup::kBadSpoint ? text::kBadSpoint : text::kFewSmoothPoints, cond.ORDER);
      PLOTKDATA(k, chi_k3, 1, N);
      method = 2;
    } else {
      rt::Cls();
      PLOTKDATA2(k, chi, 1, N);
      rt::Print(t::kRegrid);
      rt::Print({t::kGridStart, lib::DECTAB(2, s.start), t::kInvAngstrom});
      rt::Print({t::kGridStep, lib::DECTAB(2, s.dk), t::kInvAngstrom});
      rt::Print({t::kGridPoints, s.npts});
      Mark(s.gk, s.gy, 1, s.npts);
      PLOTKDATA2(s.gk, s.gy, 1, s.npts);

      rt::Cls();
      std::int16_t mode = 0, row = 7, lastrow = 7;
      FKEYPOLL(mode, row, lastrow);
      rt::ViewPrint(2, 17);
      cond.GRIDSTART = s.start;
      cond.GRIDEND = s.gk(s.npts);
      rt::Print(t::kGridRange);
      rt::Print({"  ", lib::DECTAB(2, cond.GRIDSTART), "-", cond.GRIDEND, t::kInvAngstrom});
      rt::Print({cond.SPOINT, t::kSmoothPoints});
      rt::Print({t::kPassLimitA, cond.STMAX, t::kPassLimitB});
      rt::Print(t::kPassCount);
      rt::ViewPrint(row, lastrow);
      for (;;) {
        for (int pair = 0; pair < 5; ++pair) {
          rt::Locate(row, 1);
          HeldPoll(mode, row, lastrow);
          Pass(s, s.gy, s.g2);
          Pass(s, s.g2, s.gy);
        }
        HeldPoll(mode, row, lastrow);
        if (SMTHSTOP(s, cond.KLIMIT, cond.STMAX, row, lastrow, mode) == -1) break;
      }
    }
  }

  // The mu0 correction and chi.
  const Mu0Select sel = MU0SELCT(method, k, mu, chi, mu0, N, s.gk, s.gy, s.npts);
  switch (sel.outcome) {
    case Mu0Outcome::kEnvelope: {
      Mark(k, sel.upper, 1, N);
      Mark(k, sel.lower, 1, N);
      PLOTKDATA2(k, chi_k3, 1, N);
      pc98::Graphics& g = Gr();
      for (int i = 1; i <= N; ++i) g.Pset(k(i), (sel.upper(i) + sel.lower(i)) / 2.0f, kMarkColour);
      break;
    }
    case Mu0Outcome::kMidpoint:
      PLOTKDATA2(k, chi_k3, 1, N);
      Mark(k, sel.mid, lib::SEARCHP(k, 1.0f, 1, N, +1), N);
      break;
    case Mu0Outcome::kFewExtrema:
    case Mu0Outcome::kManyExtrema:
    case Mu0Outcome::kBadNodes:
      KeepPolynomial(sel.outcome == Mu0Outcome::kFewExtrema    ? text::kFewExtrema
                     : sel.outcome == Mu0Outcome::kManyExtrema ? text::kManyExtrema
                                                               : text::kBadNodes,
                     cond.ORDER);
      PLOTKDATA(k, chi_k3, 1, N);
      break;
    case Mu0Outcome::kPolynomial:
      break;
  }
  if (CopyOn(cond, 4)) SCRSAVE(4, 237);
  chihdr.smooth_passes = s.passes;
  chihdr.smooth_width_per_angstrom = static_cast<float>(cond.SPOINT) * cond.KINTV;
  chihdr.n_points = N;
  ClearScreen();
}

// ===========================================================================
// Fourier transform

void FTSTAGE(SPECHDR& hdr, rt::Array<SCANBLK>& blocks, lib::CHIHDR& chihdr, FTHDR& fthdr,
             CONDREC& cond, rt::Array<float>& x, rt::Array<float>& k, rt::Array<float>& chi,
             rt::Array<float>& r, rt::Array<float>& re, rt::Array<float>& im, rt::Array<float>& mag,
             std::int16_t& N, const std::string& base) {
  rt::Place here("FTSTAGE");
  rt::Array<float> peakR(kMaxPeaks), peakA(kMaxPeaks);
  lib::KEYCLEAR(1, 10);
  fthdr.de0_ev = 0.0f;
  if (cond.MANUFT != 0) {
    rt::Print();
    fthdr.de0_ev = rt::InputSingle(t::kDe0Prompt);
  }
  // Without a transform the header says so: no points.
  auto give_up = [&](std::initializer_list<const char*> lines) {
    Refuse(lines);
    fthdr.nr = 0;
    ClearScreen();
  };
  std::int16_t ip = 0;
  if (N < 2 || !FtPrepare(x, k, N, fthdr.de0_ev, ip)) return give_up({text::kFewFtPoints});

  rt::Array<float> phase(N);
  const PhAmpResult corr = PHAMPCORR(fthdr, PHTABLES(), PHPLOAD, k, phase, chi, ip, N);
  if (corr.status == PhAmpStatus::kBadTable) lib::PARBAD(lib::PARDIR() + corr.table);
  if (corr.status == PhAmpStatus::kAmpNotPositive) {
    const std::string line = rt::WithName(text::kAmpNotPositive, corr.table);
    return give_up({line.c_str()});
  }

  rt::Cls();
  PLOTKDATA(k, chi, ip, N);
  rt::Color(kHighlight);
  rt::Print(rt::WithName(t::kFileLine, lib::FNNAME(base)));
  rt::Color(kNormal);
  rt::ViewPrint(2, 24);
  if (cond.MANUFT != 0) {
    FTKRANGE(fthdr, k, chi, ip, N, cond.KINTV, krange.kmin, krange.kmax, fthdr.taper_pct);
  } else {
    rt::Color(12);
    rt::Print(t::kAutoRange);
    rt::Color(kNormal);
    const AutoRange a = AUTOKRNG(k, chi, ip, N, cond.KINTV);
    krange.kmin = a.kmin;
    krange.kmax = a.kmax;
    fthdr.taper_pct = 20.0f;
  }
  fthdr.kmin = krange.kmin;
  fthdr.kmax = krange.kmax;
  if (CopyOn(cond, 5)) SCRSAVE(5, 237);

  std::int16_t i1 = ip, i2 = N;
  if (!FTWINDOW(k, chi, fthdr.kmin, fthdr.kmax, fthdr.taper_pct, i1, i2))
    return give_up({text::kFewFtPoints});

  // The direct sum.
  rt::Cls();
  rt::Print({t::kAbsorberAtom, fthdr.absorber, "-", fthdr.edge, t::kScattererAtom, fthdr.scatterer});
  rt::Print({t::kKRangeLabel, fthdr.kmin, "-", fthdr.kmax, t::kInvAngstrom});
  rt::Print({"        ", static_cast<int>(i2 - i1 + 1), t::kPoints});
  if (fthdr.taper_pct > 0.0f) rt::Print({t::kHamming, fthdr.taper_pct, "%"});
  std::int16_t npeaks = 0;
  const FtStatus st = FTDIRECT(fthdr, cond.FTRMAX, k, chi, phase, i1, i2, r, re, im, mag, peakR, peakA, npeaks);
  if (st != FtStatus::kOk)
    return give_up({st == FtStatus::kBadRPoints ? text::kBadRPoints : text::kFewFtPoints});
  rt::Print({t::kRRange, fthdr.rmin, "-", cond.FTRMAX, t::kAngstrom});
  rt::Print({t::kRStep, lib::DECTAB(3, fthdr.dr), t::kAngstrom, "  ", fthdr.nr, t::kPoints});
  rt::Print(t::kComputing, rt::kNoEnd);
  rt::Color(kHighlight);
  rt::Locate(rt::CsrLin(), 5);
  rt::PrintUsing("####", {static_cast<int>(fthdr.nr)}, rt::kNoEnd);
  rt::Beep();
  rt::Color(kNormal);
  rt::Locate(rt::CsrLin(), 1);
  rt::Print(t::kComputed);

  PLOTFT(fthdr, r, re, im, mag, peakR, peakA, npeaks, base);
  SetField(fthdr.window, "HM");
  if (cond.RPTON != 0) {
    rt::ViewPrint(10, 24);
    rt::Color(28);
    rt::Print(t::kPrintingReport);
    rt::Color(kNormal);
    // A printer that fails ends the report, not the pass: the .FT follows.
    (void)lib::PRNGUARD([&] { ANALRPT(hdr, blocks, chihdr, fthdr, cond, peakR, peakA, npeaks, base); });
    rt::Cls();
    rt::ViewPrint(2, 24);
  }
  std::int16_t pos = FtCursorStart(r, fthdr.nr, peakR, npeaks);
  FTVIEW(pos, mag, im, fthdr.nr);
  ClearScreen();
}

}  // namespace spectrum
