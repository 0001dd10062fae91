// BELUGO: start-up and the loop over chi files, the transform job FTJOB,
// the k grid and integrand FTPREP, the direct sum FTDIRECT2 and the FT
// output dialogue OPENFT2.
//
// State: STATE() (belugo.h), kept for the run.
#include "fourier/belugo.h"

#include <cmath>
#include <string>

#include "curvefit/chidata.h"
#include "fourier/detail/texts.h"
#include "library/dectab.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "library/theory.h"
#include "runtime/console.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/prnrecf.h"
#include "spectrum/qevphio.h"
#include "spectrum/qevphio_ft.h"
#include "spectrum/qevphio_screens.h"
#include "spectrum/qevsub_graphs.h"
#include "spectrum/qevtext.h"

namespace fourier {

namespace {

namespace t = detail::text;

constexpr int kNormal = 6;
constexpr int kHighlight = 14;

BelugoState state;

pc98::Graphics& Gr() { return rt::Machine().graphics(); }

void ClearGraphics() {
  pc98::Graphics& g = Gr();
  g.ResetViewport();
  g.ClearScreen();
}

// A pass that cannot go on: beep, the reason, a key.
void Refuse(const std::string& line) {
  rt::Beep();
  rt::Print(line);
  lib::ANYKEY();
}

// The k grid of FTPREP: ip..iq the points with 1 <= k <= 20.  False when the
// edge shift leaves fewer than two of them (or none above the shift).
bool BuildGrid(const lib::CHIHDR& h, const rt::Array<float>& x, rt::Array<float>& k, float dE,
               std::int16_t& ip, std::int16_t& iq) {
  iq = h.n_points;
  if (h.IsEnergyKind()) {
    // k = sqrt(0.2624682 (E - E0 - dE0)) from the first point at or above dE0.
    ip = lib::SEARCHP(x, dE, 1, iq, +1);
    if (!(x(ip) >= dE)) return false;
    for (int i = ip; i <= iq; ++i) k(i) = std::sqrt((x(i) - dE) * kEnergyToK2);
  } else {
    // The file's grid in whole units of 1e-5, then moved by the shift not
    // yet in it: d eV more lowers every k to sqrt(k^2 - 0.2624682 d).
    const long k0 = rt::CInt(h.k_first_per_angstrom * 100000.0f);
    const long dk = rt::CInt(h.k_step_per_angstrom * 100000.0f);
    for (int i = 1; i <= iq; ++i)
      k(i) = static_cast<float>(static_cast<double>(k0 + static_cast<long>(i - 1) * dk) / 100000.0);
    const float d = dE - h.ft_de0_ev;
    const float shift = kEnergyToK2 * d;
    ip = 1;
    if (d > 0.0f) {
      const float kd = std::sqrt(shift);
      ip = lib::SEARCHP(k, kd, 1, iq, +1);
      if (!(k(ip) >= kd)) return false;
    }
    if (d != 0.0f) {
      for (int i = ip; i <= iq; ++i) {
        const float q = k(i) * k(i) - shift;
        k(i) = q > 0.0f ? std::sqrt(q) : 0.0f;  // a point exactly at the shift
      }
    }
  }
  ip = lib::SEARCHP(k, kKLow, ip, iq, +1);
  iq = lib::SEARCHP(k, kKHigh, ip, iq, -1);
  return iq - ip + 1 >= 2 && k(ip) >= kKLow && k(iq) <= kKHigh;
}

}  // namespace

BelugoState& STATE() { return state; }

namespace detail {
void ResetBelugo() { state = BelugoState{}; }
}  // namespace detail

// ---------------------------------------------------------------------------
// The program

void BELUGO() {
  // The seven spectrum arrays of the run.
  rt::Array<float> x(kMaxPoints), k(kMaxPoints), chi(kMaxPoints), r(kMaxPoints), re(kMaxPoints),
      im(kMaxPoints), F(kMaxPoints);
  lib::CHIHDR chihdr;
  spectrum::FTHDR fthdr;
  std::string chi_name, ft_name;

  lib::ANGFNT();
  rt::Color(kNormal);
  rt::Print(std::string(t::kTitle) + kBelugoVersion);
  rt::Print();
  lib::PRNOPEN();

  for (;;) {
    for (;;) {
      curvefit::CHIOPEN(chi_name, ft_name);
      if (curvefit::READCHI(chihdr, x, chi) == -1 && curvefit::CHIUSABLE(chihdr, x, chi)) break;
    }
    spectrum::CHI2FTHDR(chihdr, fthdr, chi_name);
    FTJOB(chihdr, fthdr, x, k, chi, r, re, im, F, chi_name, ft_name);
    // A write that failed asks for another name ([C]) or leaves the file out.
    while (OPENFT2(ft_name, fthdr, chi_name) == -1 && spectrum::PUTFT(fthdr, re, im, ft_name) == 1) {
    }
  }
}

// ---------------------------------------------------------------------------
// The transform job

void FTJOB(lib::CHIHDR& chihdr, spectrum::FTHDR& fthdr, rt::Array<float>& x, rt::Array<float>& k,
           rt::Array<float>& chi, rt::Array<float>& r, rt::Array<float>& re, rt::Array<float>& im,
           rt::Array<float>& F, const std::string& chi_name, std::string& ft_name) {
  rt::Place here("FTJOB");
  BelugoState& s = state;
  const std::int16_t n = chihdr.n_points;
  rt::Array<float> chi_save(n), phase(n), peakR(kMaxPeaks), peakA(kMaxPeaks);
  if (s.rmax == 0.0f) {  // the first job of the run
    s.rmax = 5.0f;
    fthdr.de0_ev = 0.0f;
    fthdr.dr = 0.01f;
    fthdr.taper_pct = 20.0f;
  }
  lib::KEYCLEAR(1, 10);
  for (int i = 1; i <= n; ++i) chi_save(i) = chi(i);

  std::int16_t ip = 0, iq = 0, i1 = 0, i2 = 0, npeaks = 0;
  for (;;) {
    ClearGraphics();
    FTCOND(chihdr, fthdr, s.rmax);
    if (FTPREP(chihdr, fthdr, x, chi_save, k, chi, phase, ip, iq) != -1) continue;
    rt::ViewPrint(1, 24);
    rt::Cls();
    rt::Color(kHighlight);
    rt::Print(std::string(t::kFileLine) + lib::FNNOEXT(lib::FNNAME(chi_name)) + " ");
    rt::Color(kNormal);
    rt::ViewPrint(2, 24);
    spectrum::PLOTKDATA(k, chi, ip, iq);
    if (FTKRANGE2(chihdr, fthdr, s.rmax, k, chi, ip, iq) == 0) continue;
    // A range of fewer than two points, or an r grid the sum refuses,
    // brings the conditions back.
    i1 = ip;
    i2 = iq;
    if (!spectrum::FTWINDOW(k, chi, fthdr.kmin, fthdr.kmax, fthdr.taper_pct, i1, i2)) {
      Refuse(spectrum::text::kFewFtPoints);
      continue;
    }
    rt::Cls();
    const spectrum::FtStatus st =
        FTDIRECT2(fthdr, s.rmax, k, chi, phase, i1, i2, r, re, im, F, peakR, peakA, npeaks);
    if (st == spectrum::FtStatus::kOk) break;
    Refuse(st == spectrum::FtStatus::kBadRPoints ? spectrum::text::kBadRPoints
                                                 : spectrum::text::kFewFtPoints);
  }
  PLOTFT2(fthdr, r, re, im, F, peakR, peakA, npeaks);
  spectrum::SetField(fthdr.window, "HM");
  // The cursor starts on the highest peak (the nearer r index, a tie
  // going up), or on r(1).
  std::int16_t pos = npeaks >= 1 ? lib::SEARCHP(r, peakR(1), 1, fthdr.nr, 0) : 1;
  FTVIEW2(fthdr, pos, F, im, peakR, peakA, npeaks, chi_name, ft_name);
  rt::ViewPrint(1, 24);
  rt::Cls();
  ClearGraphics();
}

std::int16_t FTPREP(const lib::CHIHDR& chihdr, spectrum::FTHDR& fthdr, const rt::Array<float>& x,
                    const rt::Array<float>& chi_save, rt::Array<float>& k, rt::Array<float>& chi,
                    rt::Array<float>& phase, std::int16_t& ip, std::int16_t& iq) {
  rt::Place here("FTPREP");
  const float dE = fthdr.de0_ev;
  if (ip == 0 || dE != state.last_de0) {
    if (!BuildGrid(chihdr, x, k, dE, ip, iq)) {
      ip = 0;
      Refuse(spectrum::text::kFewFtPoints);
      return 0;
    }
    phase.redim(ip, iq);
    state.last_de0 = dE;
  }
  for (int i = ip; i <= iq; ++i) chi(i) = chi_save(i);
  const spectrum::PhAmpResult corr =
      spectrum::PHAMPCORR(fthdr, spectrum::PHTABLES(), spectrum::PHPLOAD, k, phase, chi, ip, iq);
  if (corr.status == spectrum::PhAmpStatus::kBadTable) lib::PARBAD(lib::PARDIR() + corr.table);
  if (corr.status == spectrum::PhAmpStatus::kAmpNotPositive) {
    Refuse(rt::WithName(spectrum::text::kAmpNotPositive, corr.table));
    return 0;
  }
  return -1;
}

spectrum::FtStatus FTDIRECT2(spectrum::FTHDR& fthdr, float rmax, const rt::Array<float>& k,
                             const rt::Array<float>& chi, const rt::Array<float>& phase,
                             std::int16_t i1, std::int16_t i2, rt::Array<float>& r,
                             rt::Array<float>& re, rt::Array<float>& im, rt::Array<float>& F,
                             rt::Array<float>& peakR, rt::Array<float>& peakA, std::int16_t& npeaks) {
  rt::Place here("FTDIRECT2");
  rt::Print({t::kAbsorberAtom, fthdr.absorber, "-", fthdr.edge, t::kScattererAtom, fthdr.scatterer});
  rt::Print({t::kKRange, lib::DECTAB(3, fthdr.kmin), "-", fthdr.kmax, t::kInvAngstrom});
  rt::Print({"        ", static_cast<int>(i2 - i1 + 1), t::kPoints});
  if (fthdr.taper_pct > 0.0f) rt::Print({t::kHamming, fthdr.taper_pct, "%"});
  const spectrum::FtStatus st =
      spectrum::FTDIRECT(fthdr, rmax, k, chi, phase, i1, i2, r, re, im, F, peakR, peakA, npeaks);
  if (st != spectrum::FtStatus::kOk) return st;
  rt::Print({t::kRRange, lib::DECTAB(3, fthdr.rmin), "-", rmax, t::kAngstrom});
  rt::Print({t::kRStep, lib::DECTAB(3, fthdr.dr), t::kAngstrom, "  ", fthdr.nr, t::kPoints});
  rt::Print(t::kComputing, rt::kNoEnd);
  rt::Color(kHighlight);
  rt::Locate(rt::CsrLin(), 5);
  rt::PrintUsing("####", {static_cast<int>(fthdr.nr)}, rt::kNoEnd);
  rt::Beep();
  rt::Color(kNormal);
  rt::Locate(rt::CsrLin(), 1);
  rt::Print(t::kComputed);
  return st;
}

// ---------------------------------------------------------------------------
// The FT output

std::int16_t OPENFT2(std::string& ft_name, spectrum::FTHDR& fthdr, const std::string& chi_name) {
  rt::Place here("OPENFT2");
  spectrum::PrepareFtHeader(fthdr);  // the title and the separators, also for a skipped file
  spectrum::PRNRECF(fthdr);
  rt::Print();
  rt::SetKey(1, "*END");
  rt::SetKey(2, "*SKIP");
  lib::KEYCLEAR(3, 6);
  rt::SetKey(7, "*.*");
  rt::SetKey(8, "*.FT");
  rt::SetKey(9, lib::FNNOEXT(chi_name));
  const auto need = static_cast<std::int32_t>(spectrum::FtBytesNeeded(fthdr));  // 248 + 8 nR
  const std::int16_t result = lib::OPNWRIT(ft_name, "FT", need);
  if (result == 1) curvefit::PROGEND();
  rt::Print();
  return result == -1 ? -1 : 0;
}

}  // namespace fourier
