// KORU: the program start FITMAIN with its loop over chi files, and the
// fitting job FITJOB that carries one chi file from the shell count through
// the theory tables, the shell-table editor, the checks and the fit to the
// result screens.
//
// State: FITRUN() (koru.h), kept for the run.
#include "curvefit/koru.h"

#include <cmath>
#include <string>

#include "curvefit/chidata.h"
#include "curvefit/detail/koru_texts.h"
#include "curvefit/fitgraphs.h"
#include "curvefit/lsqio.h"
#include "curvefit/tables.h"
#include "library/dialogs.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "lsq/nllsfit.h"
#include "runtime/console.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/analrpt.h"

namespace curvefit {

namespace {

namespace t = detail::koru_text;

constexpr int kNormal = 6;
constexpr int kHighlight = 14;

// The engine's problem words: analytic derivatives, the cycle control, the
// screen and statistics levels.
constexpr float kFsig0 = 1.0f;
constexpr std::int16_t kLmodel = 2, kLcycle = 4, kLout0 = 3, kLstat0 = 5;

// Points times varied parameters the engine's work space takes.
constexpr int kWorkPoints = 8192;

FitRun run;

void ClearScreen() {
  rt::ViewPrint(1, 24);
  rt::Cls();
  pc98::Graphics& g = rt::Machine().graphics();
  g.ResetViewport();
  g.ClearScreen();
}

void Lines(std::initializer_list<const char*> lines) {
  for (const char* line : lines) rt::Print(line);
}

// The size checks of a fit with npara varied parameters on p points; false
// (the message printed) when the engine cannot take it.
bool SizeOk(std::int16_t npara, int p) {
  if (npara <= 1) {
    Lines({t::kVaried, t::kTooFew});
    return false;
  }
  if (p - 1 < npara) {
    Lines({t::kVaried, t::kTooMany, t::kRangeIs, t::kTooNarrow});
    return false;
  }
  if (kWorkPoints / p < npara) {
    Lines({t::kVaried, t::kTooMany, t::kRangeIs, t::kTooWide});
    return false;
  }
  return true;
}

void LoadTheory(ShellModel& m, std::int16_t isKL1) {
  TheoryTables& th = m.theory;
  LOADABSPH(m.absfile, m.abselem, th.absorber.x, th.absorber.y, th.absorber.s, th.absorber.h, th.absorber.n,
            isKL1);
  for (std::int16_t j = 1; j <= m.nshell; ++j) {
    LOADPHASE(m.phase(j), m.scat(j), th.phase.x, th.phase.y, th.phase.s, th.phase.h, th.phase.n(j), j);
    LOADAMP(m.amp(j), m.scat(j), th.amp.x, th.amp.y, th.amp.s, th.amp.h, th.amp.n(j), j);
  }
}

}  // namespace

FitRun& FITRUN() { return run; }

namespace detail {
void ResetFitRun() { run = FitRun{}; }
}  // namespace detail

std::string JOBTITLE(const std::string& name) {
  const std::string half = spectrum::detail::HalfWidth(lib::FNNAME(name));
  std::string single;
  for (std::size_t i = 0; i < half.size();) {
    const std::size_t len = rt::CharLen(half, i);
    if (len == 1) single += half[i];
    i += len;
  }
  return "EXAFS Curve-Fitting  Data File " + single;
}

// ---------------------------------------------------------------------------
// The program

void KORU() { FITMAIN(KoruForm(), t::kKoruTitle, kKoruVersion); }

void FITMAIN(const ShellForm& form, const std::string& title, const std::string& version) {
  rt::Array<float> x(kMaxChiPoints), k(kMaxChiPoints), chi(kMaxChiPoints);
  lib::CHIHDR hdr;
  std::string name;

  lib::ANGFNT();
  rt::Color(kNormal);
  rt::Print(title + version);
  rt::Print();
  lib::PRNOPEN();

  for (;;) {
    for (;;) {
      const std::string previous = name;
      CHIOPEN(name, previous);
      // A file whose numbers no measurement can give is refused before
      // anything is drawn or fitted.
      if (READCHI(hdr, x, chi) == -1 && CHIUSABLE(hdr, x, chi)) break;
    }
    FITJOB(form, hdr, x, k, chi, name);
  }
}

// ---------------------------------------------------------------------------
// One job

void FITJOB(lib::CHIHDR& hdr, rt::Array<float>& x, rt::Array<float>& k, rt::Array<float>& chi,
            const std::string& name) {
  FITJOB(KoruForm(), hdr, x, k, chi, name);
}

void FITJOB(const ShellForm& form, lib::CHIHDR& hdr, rt::Array<float>& x, rt::Array<float>& k,
            rt::Array<float>& chi, const std::string& name) {
  rt::Place here("FITJOB");
  ShellModel& m = run.m;
  if (!run.started) {
    run.started = true;
    run.prev = PrevFit{};
    m.nshell = 1;
  }

  std::int16_t n = 0;
  PREPDATA(hdr, x, k, chi, n);
  const std::string base = lib::FNNOEXT(lib::FNNAME(name));
  m.abselem = hdr.absorber;
  const std::int16_t z = lib::ATOMICNO(m.abselem);
  const std::int16_t isKL1 = hdr.edge == "K " || hdr.edge == "L1" ? -1 : 0;
  std::string lsqdest;
  std::int16_t width = 0;

  rt::Print();
  std::int16_t lo = 1, hi = kShells;
  m.nshell = lib::DFININT(t::kShellCount, m.nshell, lo, hi);
  TABLEMENU(z, m.absfile, isKL1, m.phase, m.scat, m.amp, m.nshell, lsqdest, width);

  std::int16_t i1 = 1, i2 = n;
  for (std::int16_t s = 1; s <= m.nshell; ++s) form.shelldef(m.tables, s);
  const std::string title = JOBTITLE(name);

  for (;;) {
    INITLIST(form, m.abselem, m.scat, m.tables, m.nshell, k(i1), k(i2), base, lsqdest);
    PLOTDATA(k, chi, i1, i2);

    // The editor, until the tables convert and pass the size checks.
    rt::Array<float> X;
    rt::Array<std::int16_t> cond;
    std::int16_t npara = 0;
    for (;;) {
      while (SHELLEDIT(form, hdr, m, run.prev, x, k, chi, n, i1, i2, base) == 0) {
        TABLEMENU(z, m.absfile, isKL1, m.phase, m.scat, m.amp, m.nshell, lsqdest, width);
        INITLIST(form, m.abselem, m.scat, m.tables, m.nshell, k(i1), k(i2), base, lsqdest);
        PLOTDATA(k, chi, i1, i2);
      }
      rt::ViewPrint(9, 24);
      rt::Cls();
      if (form.to_internal(m.tables, m.nshell, X, cond, npara) != -1) {
        lib::ANYKEY();
        continue;
      }
      if (SizeOk(npara, i2 - i1 + 1)) break;
      rt::Beep();
      form.to_display(m.tables, m.nshell, X, npara);
      lib::ANYKEY();
    }

    pc98::Graphics& g = rt::Machine().graphics();
    g.ResetViewport();
    g.ClearScreen();

    rt::Array<std::string> named(i1, i2), namex(npara);
    rt::Array<float> fsig(i1, i2), fcal(i1, i2), sigx(npara), stx(npara), tolx(npara);
    RESTRERR(form, m.tables, m.nshell, sigx);
    form.parnames(m.tables, m.nshell, namex);
    LoadTheory(m, isKL1);

    const std::int16_t lout1 = OpenListing(lsqdest);
    // The engine's protocol scrolls in rows 9-24 from below the binding
    // errors just asked, never over them.
    const int row = rt::CsrLin();
    rt::Locate(25, 1);
    rt::Color(kHighlight);
    rt::Print(t::kFitting, rt::kNoEnd);
    rt::Color(kNormal);
    rt::Locate(row, 1);

    float rss = 0.0f;
    std::int16_t code = 0;
    ChannelIo io;
    lsq::NLLSFIT(title, named, chi, fsig, fcal, k, i1, i2, namex, X, cond, sigx, stx, tolx, npara, kFsig0, kLmodel,
                 kLcycle, kLout0, kLstat0, lout1, width, rss, code, form.bind(m), io);

    rt::Print();
    if (code == lsq::kAbnormal) rt::Print(t::kAbnormal);
    if (code == lsq::kNotConverged) rt::Print(t::kNotConverged);
    form.to_display(m.tables, m.nshell, X, npara);
    lib::ANYKEY();

    std::int16_t end = 0;
    if (code < lsq::kAbnormal) {
      const float norm = DATANORM(chi, i1, i2);
      const float r = norm > 0.0f ? std::sqrt(rss) * 1.0f / norm : 0.0f;
      RESLIST(form, m.tables, m.nshell, r);
      PLOTFIT(k, chi, fcal, i1, i2);
      SAVEPREV(run.prev, m.tables);
      end = AFTERFIT(form, hdr, m.tables, m.absfile, m.scat, m.phase, m.amp, m.nshell, x, k, chi, fcal, n, i1, i2, r,
                     base);
      if (end == 0) ClearScreen();
    }
    CloseListing();
    if (end == -1) break;
  }
  ClearScreen();
}

}  // namespace curvefit
