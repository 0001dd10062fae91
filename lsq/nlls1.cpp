// NLLS1: the least-squares engine and its state.  NLLSFIT copies the
// caller's data and parameters in, checks them, runs the fit controller
// (first model evaluation, Marquardt iteration, statistics) and hands the
// refined parameters, their uncertainties, the model values and the residual
// sum back.  The control block and the work arrays are module state for the
// whole run.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "lsq/detail/nlls2.h"
#include "lsq/nllsfit.h"
#include "runtime/error.h"
#include "runtime/numtext.h"
#include "runtime/using.h"

namespace lsq {
namespace {

using namespace detail;
using rt::USING;
using i16 = std::int16_t;

// Limits of the guarded allocation (elements).
constexpr long kMaxInt16Vector = 32767;
constexpr long kMaxSingleArray = 16383;
// Parameters the copies of the conditions and the mapping can hold.
constexpr int kMaxPara = 200;
// Damping a rejected trial starts from when the critical damping gives none
// (its sum overflowed): a small fraction of the Marquardt scaling D.
constexpr float kAlamFloor = 3.4526698e-4f;
// A damped step that passed the convergence test is confirmed when the
// undamped step still to go is within kConfirm x Tolxa uncertainties (0.1 sigma
// with the default Tolxa: statistically nothing; rounding noise of the model
// keeps it from the step tolerance itself near the precision of the data).
constexpr float kConfirm = 10.0f;

// Print switches of the current Marquardt cycle (MONLVL).
struct Switches {
  int flow = 0, par = 0, res = 0;
  int pxx = 0, pmodl = 0, pa = 0, plin = 0, pnol = 0;
};

enum class End { ok, user_abort, jacobian_destroyed, abnormal };

// The engine's state (module variables of NLLS1).
struct Engine {
  ControlBlock cb;
  FitSummary summary;
  Constants k;
  Io* io = nullptr;
  Lister L;

  // Copies of the arguments.
  SVec Namex, Named;
  FVec X0, Sigx0, Stx0, Tolx, Fobs, Fsig, Fsigi, Coord, Rsses;
  IVec Lfix0, Lfix, Ip, Intoex;
  float Fsig0 = 1.0f;
  i16 Lmodel = 0, Lcycle = 0, Lout0 = 0, Lstat0 = 0, Lout1 = 0, Nchar = 80;
  // Data section.
  FVec F, Res, Fsie, F0;
  // Parameter work.
  FVec Xext, Wka, Wkb, Stepx, X, Xold, Xx, Xd, Xsig;
  // Matrix work.
  FVec Y, Yd, Awy, Ad, Dawa0;
  Matrix Dfin, A, Q, R;

  int Npara = 0, Npin = 0, Ndata = 0, Ndataw = 0, Nwe = 0, Nbind = 0;
  int Lskip = 0, Labn = 0, Lfail = 0;
  int state = 0;  // -1 abandoned, 0 not converged, 1 converged
  int Icycle = 0, Ilam = 0, Nrank = 0;
  float Alam = 0, Alamc = 0, ups = 0, Cond = 0;
  float Rsse = 0, Rss0 = 0, Rss = 0, Stdev = 0, Stdeve = 0;
  i16 Lcalcd = 0;
  Switches sw;
  // Dfin holds the model's external columns (not yet compressed).
  bool dfin_external = false;
  // The covariance matrix is in the array of Q.
  bool have_cov = false;
  // Internal parameters beyond the rank of the last decomposition.
  rt::Array<std::uint8_t> undet;
  // This job's residual sum at its last accepted point.
  bool have_point = false;
  float rss_point = 0;

  const Model* model = nullptr;
  std::map<const void*, long> held;  // bytes held by each array
  long held_total = 0;

  Engine() { Reset(); }
  void Reset();
};

void Engine::Reset() {
  cb = ControlBlock{};
  summary = FitSummary{};
  for (SVec* a : {&Namex, &Named}) a->redim(1, 1);
  for (FVec* a : {&X0, &Sigx0, &Stx0, &Tolx, &Fobs, &Fsig, &Fsigi, &Coord, &Rsses, &F, &Res, &Fsie,
                  &F0, &Xext, &Wka, &Wkb, &Stepx, &X, &Xold, &Xx, &Xd, &Xsig, &Y, &Yd, &Awy, &Ad,
                  &Dawa0})
    a->redim(1, 1);
  for (IVec* a : {&Lfix0, &Lfix, &Ip, &Intoex}) a->redim(1, 1);
  for (Matrix* m : {&Dfin, &A, &Q, &R}) m->redim(1, 1);
  undet.redim(1, 1);
  held.clear();
  held_total = 0;
  Rss = 0;
}

Engine& S() {
  static Engine e;
  return e;
}

// ---------------------------------------------------------------- guarded allocation

bool TooMany(Engine& E) {
  E.L.Both("%%% Error  Too Many Data or Parameters");
  return false;
}

// n elements of elem_bytes fit in the free memory M (what the machine
// offers less what the engine's other arrays hold): n <= M div 2 - 1024 for
// int16, n <= M div 4 - 512 for single.
bool Fits(Engine& E, const void* key, long n, long elem_bytes) {
  const long others = E.held_total - E.held[key];
  const long M = E.io->FreeMemory() - others;
  const long cap = elem_bytes == 2 ? M / 2 - 1024 : M / 4 - 512;
  return n <= cap;
}

void Hold(Engine& E, const void* key, long bytes) {
  E.held_total += bytes - E.held[key];
  E.held[key] = bytes;
}

bool OutOfMemory(Engine& E, const char* name, long n, long elem_bytes) {
  const long others = E.held_total;
  const long M = E.io->FreeMemory() - others;
  if (E.L.any_on())
    E.L.Both(USING("%%% Error  Out of Memory for array @_.  Required###### bytes  Free###### bytes",
                   {name, elem_bytes * n + 2048, M}));
  return false;
}

bool Alloc(Engine& E, IVec& a, long n, const char* name) {
  if (n < 0 || n > kMaxInt16Vector) return TooMany(E);
  if (!Fits(E, &a, n, 2)) {
    Hold(E, &a, 0);
    a.redim(1, 0);
    return OutOfMemory(E, name, n, 2);
  }
  a.redim(1, static_cast<int>(n));
  Hold(E, &a, 2 * n);
  return true;
}

bool Alloc(Engine& E, FVec& a, long n, const char* name) {
  if (n < 0 || n > kMaxSingleArray) return TooMany(E);
  if (!Fits(E, &a, n, 4)) {
    Hold(E, &a, 0);
    a.redim(1, 0);
    return OutOfMemory(E, name, n, 4);
  }
  a.redim(1, static_cast<int>(n));
  Hold(E, &a, 4 * n);
  return true;
}

bool Alloc(Engine& E, Matrix& m, long rows, long cols, const char* name) {
  if (rows < 0 || cols < 0) return TooMany(E);
  if (rows > kMaxSingleArray || cols > kMaxSingleArray) return TooMany(E);
  const long n = rows * cols;
  if (n > kMaxSingleArray) return TooMany(E);
  if (!Fits(E, &m, n, 4)) {
    Hold(E, &m, 0);
    m.redim(0, 0);
    return OutOfMemory(E, name, n, 4);
  }
  m.redim(static_cast<int>(rows), static_cast<int>(cols));
  Hold(E, &m, 4 * n);
  return true;
}

// ---------------------------------------------------------------- small pieces

std::string Item(int v) { return rt::STR(v) + " "; }
std::string Item(float v) { return rt::STR(v) + " "; }

// The trace level of a word by the odd/even rule: 1 odd, 2 even, 0 negative.
int OddEven(int w) {
  if (w <= 0) return 0;
  return w % 2 == 1 ? 1 : 2;
}

// Scale factor of a trial: max(S, 1) with S = sqrt(sum / (Nwe - Nrank)).
float Scale(float sum, int Nwe, int Nrank) {
  const float s = Nrank < Nwe ? std::sqrt(sum / static_cast<float>(Nwe - Nrank)) : std::sqrt(sum);
  return FMAX(s, 1.0f);
}

void XTOEXT(Engine& E, const FVec& xin, FVec& xe) {
  for (int j = 1; j <= E.Npara; ++j) xe(j) = E.X0(j);
  for (int i = 1; i <= E.Npin; ++i) xe(E.Intoex(i)) = xin(i);
}

float Penalty(Engine& E) {
  return E.Nbind > 0 ? BINDPEN(E.Npara, E.Lfix, E.X0, E.Xext, E.Sigx0) : 0.0f;
}

void CallModel(Engine& E, i16& lcalcd, const FVec& xe, FVec& f, FVec& res) {
  ++E.summary.model_calls;
  (*E.model)(lcalcd, static_cast<i16>(E.Npara), static_cast<i16>(E.Ndata), xe, E.Coord, E.Fobs, f,
             res, E.Dfin, E.Lfix);
}

// ---------------------------------------------------------------- control block

void Defalt(Engine& E) {
  ControlBlock& c = E.cb;
  const int lout0 = E.Lout0, lstat0 = E.Lstat0;
  if (!(c.Ncycle == -1 || c.Ncycle >= 1)) {
    switch (E.Lcycle) {
      case -1: c.Ncycle = -1; break;
      case 2: c.Ncycle = 3; break;
      case 3: c.Ncycle = 10; break;
      case 4: c.Ncycle = 50; break;
      case 5: c.Ncycle = 200; break;
      default: c.Ncycle = 1; break;
    }
  }
  c.Ldadd = 3;
  if (c.Lrank < 1 || c.Lrank > 4) c.Lrank = 1;
  if (c.Limp < 1 || c.Limp > 3) c.Limp = 1;
  c.Tolf = FMAX(E.k.sqrteps, 1e-4f);
  c.Tolaf = 1e-4f;
  c.Ltolx = 3;
  c.Tolxa = 0.01f;
  c.Tollam = 10.0f;
  if (c.PrintNo < 1 || c.PrintNo > 3) c.PrintNo = lout0 < 2 ? 1 : 3;

  // Monitor words from Lout0.
  i16 mon = -1, flow = -1, para = -1, calc = -1;
  switch (lout0) {
    case 2: mon = 1; flow = 1; break;
    case 3: mon = 3; flow = 1; para = 2; break;
    case 4: case 5: mon = 5; flow = 2; para = 3; break;
    case 6: case 7: case 8: mon = 5; flow = 2; para = 3; calc = 2; break;
    default: break;
  }
  auto valid = [](int w, int hi) { return w == -1 || (w >= 1 && w <= hi); };
  if (c.Lmonit == 0) {
    c.Lmonit = mon;
    c.Lmflow = flow;
    c.Lmpara = para;
    c.Lmcalc = calc;
  } else {
    if (!valid(c.Lmonit, 9)) c.Lmonit = mon;
    if (!valid(c.Lmflow, 3)) c.Lmflow = flow;
    if (!valid(c.Lmpara, 4)) c.Lmpara = para;
    if (!valid(c.Lmcalc, 4)) c.Lmcalc = calc;
  }
  if (c.Nmcycl < 1) c.Nmcycl = c.Ncycle > 20 ? 10 : 5;

  bool derived = false;
  if (!valid(c.Ltrace, 8)) {
    c.Ltrace = lout0 == 8 ? 2 : (lout0 == 7 || lout0 == 5) ? 1 : -1;
    derived = true;
  }
  for (i16* w : {&c.Lpxx, &c.Lpmodl, &c.Lpa, &c.Lplin, &c.Lpnol})
    if (derived || !valid(*w, 8)) *w = c.Ltrace;

  i16 cov = -1, sxd = -1, sgf = -1;
  switch (lstat0) {
    case 2: case 4: case 5: cov = 1; sxd = 1; break;
    case 3: case 6: case 7: cov = 1; sxd = 1; sgf = 1; break;
    default: break;
  }
  if (c.Lstat == 0) {
    c.Lcovar = cov;
    c.Lsigxd = sxd;
    c.Lsigf = sgf;
  } else {
    if (!valid(c.Lcovar, 3)) c.Lcovar = cov;
    if (!valid(c.Lsigxd, 3)) c.Lsigxd = sxd;
    if (!valid(c.Lsigf, 3)) c.Lsigf = sgf;
  }
  if (c.Lstat < 1 || c.Lstat > 7) c.Lstat = static_cast<i16>(lstat0);
  c.Lstat1 = 1;
}

void PROBHDR(Engine& E, const std::string& title) {
  const Lister& L = E.L;
  const int extra = E.Nchar - 80;
  if (E.Lout0 > 3)
    L.Screen("=====  Statistical Analysis with Non-Linear Least Squares Fitting  =============");
  if (L.separate() && L.lst_on()) {
    L.List("=====  Statistical Analysis with Non-Linear Least Squares Fitting   ============" +
           std::string(static_cast<std::size_t>(extra), '='));
    L.List("[[[   " + title + "   ]]]");
  }
  ControlBlock& c = E.cb;
  c.Lpcomd = 1;
  c.Lpwork = 1;
  if (E.Lout0 == 5 || E.Lout0 >= 7) {
    c.Lmess = 3; c.Lppd = 4; c.Lpflow = 3;
  } else if (E.Lout0 < 3) {
    c.Lmess = 1; c.Lppd = 2; c.Lpflow = 1;
  } else {
    c.Lmess = 2; c.Lppd = 4; c.Lpflow = 2;
  }
  if (!L.lst_on()) return;
  L.List(USING("Problem  Lmodel####  Lalgo    6  Lcycle####  Lwadj0   1  Lout0 ####  Lstat0####",
               {E.Lmodel, E.Lcycle, E.Lout0, E.Lstat0}));
  L.List(USING("Message  Lmess ####  Lpcomd####  Lppd  ####  Lpwork####  Lpflow####",
               {c.Lmess, c.Lpcomd, c.Lppd, c.Lpwork, c.Lpflow}));
  L.List(USING("Output   Lout1 ####  Nchar#####", {L.lst(), E.Nchar}));
}

void CTLPRNT(Engine& E) {
  const Lister& L = E.L;
  if (!L.lst_on()) return;
  const ControlBlock& c = E.cb;
  L.List(USING("Marquardt  Ncycle#####  Ldadd ####  Alammx        #######  Lnmmq   1",
               {c.Ncycle, c.Ldadd, 10000}));
  L.List(USING("Lls        Linsol    1  Limp #####  Lrank ####", {c.Limp, c.Lrank}));
  L.List(USING("Tolerance  Tolf  ##.######^^^^      Ltolx ####  Tolxa  ##.######^^^^",
               {c.Tolf, c.Ltolx, c.Tolxa}));
  L.List(USING("           Tolaf ##.######^^^^                  Tollam ##.######^^^^",
               {c.Tolaf, c.Tollam}));
  L.List(USING("Print      PrintNo% ##  Lppara   1", {c.PrintNo}));
  L.List(USING("Monitor    Lmonit ####  Lmflow####  Lmpara####  Lmcalc###  Lmres####  Nmcycl###",
               {c.Lmonit, c.Lmflow, c.Lmpara, c.Lmcalc, -1, c.Nmcycl}));
  L.List(USING("Trace      Ltrace ####  Lpxx  ####  Lpmodl####  Lpa  ####  Lplin####  Lpnol####",
               {c.Ltrace, c.Lpxx, c.Lpmodl, c.Lpa, c.Lplin, c.Lpnol}));
  L.List(USING("Statistic  Lstat  ####  Lstat1####  Lcovar####  Lsigxd###  Lsigf####",
               {c.Lstat, c.Lstat1, c.Lcovar, c.Lsigxd, c.Lsigf}));
}

void MONLVL(Engine& E, int icycle) {
  const ControlBlock& c = E.cb;
  Switches& s = E.sw;
  s.flow = c.Lmflow;
  const bool monitor = icycle % c.Nmcycl == 1;
  auto level = [monitor](int w) {
    if (monitor) return (w == 1 || w == 2) ? 1 : (w == 3 || w == 4) ? 2 : 0;
    return (w == 2 || w == 3) ? 1 : w == 4 ? 2 : 0;
  };
  s.par = level(c.Lmpara);
  s.res = level(c.Lmcalc);
  auto trace = [icycle](int w) {
    if (w < 0) return 0;
    bool active;
    if (w == 3 || w == 4)
      active = icycle <= 2;
    else if (w == 7 || w == 8)
      active = true;
    else
      active = icycle == 1;
    return active ? OddEven(w) : 0;
  };
  s.pxx = trace(c.Lpxx);
  s.pmodl = trace(c.Lpmodl);
  s.pa = trace(c.Lpa);
  s.plin = trace(c.Lplin);
  s.pnol = trace(c.Lpnol);
}

// ---------------------------------------------------------------- model and Jacobian

void PARMAP(Engine& E) {
  int i = 0;
  E.Nbind = 0;
  for (int j = 1; j <= E.Npara; ++j) {
    E.Xext(j) = E.X0(j);
    E.Lfix(j) = E.Lfix0(j);
    const int lf = E.Lfix0(j);
    if (lf != 0 && lf != 1) continue;
    ++i;
    E.Intoex(i) = static_cast<i16>(j);
    E.X(i) = E.Xext(j);
    if (lf == 1) ++E.Nbind;
    const float ax = std::fabs(E.Xext(j));
    if (E.Stx0(j) > 1e-6f)
      E.Stepx(i) = E.Stx0(j);
    else if (ax <= E.k.eps16)
      E.Stepx(i) = E.k.sqrteps;
    else
      E.Stepx(i) = ax * E.k.sqrteps;
  }
}

End EVALMOD(Engine& E) {
  XTOEXT(E, E.X, E.Xext);
  if (E.sw.pmodl > 0) VECPRT(E.L, E.Xext, E.Npara, VecKind::ext);
  CallModel(E, E.Lcalcd, E.Xext, E.F, E.Res);
  if (E.Lcalcd == 9) return End::user_abort;
  if (E.Lcalcd == 1) E.dfin_external = true;
  return End::ok;
}

std::uint32_t Bits(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

End NUMJAC(Engine& E) {
  XTOEXT(E, E.X, E.Wka);
  const bool watch = E.Ndata >= 1 && E.Dfin.cols() >= 1;
  for (int i = 1; i <= E.Npin; ++i) {
    const int j = E.Intoex(i);
    const float save = E.Wka(j);
    E.Wka(j) = save + E.Stepx(i);
    const std::uint32_t d11 = watch ? Bits(E.Dfin(1, 1)) : 0;
    i16 lc = -1;
    CallModel(E, lc, E.Wka, E.F0, E.Y);
    if (lc == 9) return End::user_abort;
    if (watch && Bits(E.Dfin(1, 1)) != d11) {
      if (E.L.any_on()) {
        E.L.Pair("%%% Error 761  Jacobian Matrix Was Destroyed by the Model Subroutine",
                 "%%% Error 761   Jacobian Matrix Element Dfin(1, 1) Was Destroyed by the Model "
                 "Function Subroutine");
        E.L.Pair(USING("             When Lcalcd = _-1 and Jpin=### calculation Is Stopped_. Lskip=4",
                       {i}),
                 USING("             When Lcalcd = _-1 and Jpin =### calculation Is Stopped_.  "
                       "Lskip = 4_.",
                       {i}));
      }
      E.Lskip = 4;
      return End::jacobian_destroyed;
    }
    float* d = E.Dfin.col(i);
    const float step = E.Stepx(i);
    for (int r = 1; r <= E.Ndata; ++r) d[r - 1] = -(E.Y(r) - E.Res(r)) / step;
    E.Wka(j) = save;
  }
  E.dfin_external = false;
  return End::ok;
}

End JACOBN(Engine& E) {
  if (E.Lmodel == 2) {
    if (E.Lcalcd != 1) {
      if (E.sw.pmodl > 0) VECPRT(E.L, E.Xext, E.Npara, VecKind::ext);
      E.Lcalcd = 1;
      CallModel(E, E.Lcalcd, E.Xext, E.F, E.Res);
      if (E.Lcalcd == 9) return End::user_abort;
      E.dfin_external = true;
    }
    if (E.dfin_external && E.Npin < E.Npara) JACCMPR(E.Ndata, E.Npin, E.Intoex, E.Dfin);
    E.dfin_external = false;
  } else if (E.Lcalcd != 1) {
    const End e = NUMJAC(E);
    if (e != End::ok) return e;
  } else if (E.dfin_external && E.Npin < E.Npara) {
    JACCMPR(E.Ndata, E.Npin, E.Intoex, E.Dfin);
    E.dfin_external = false;
  }
  E.Lcalcd = 1;
  return End::ok;
}

// ---------------------------------------------------------------- Marquardt iteration

LlsLevels Levels(const Engine& E) { return {E.sw.plin, E.sw.pxx, E.sw.flow}; }

// Marks the internal parameters beyond the rank of the last decomposition.
void MarkRank(Engine& E) {
  for (int i = 1; i <= E.Npin; ++i) E.undet(i) = 0;
  for (int s = E.Nrank + 1; s <= E.Npin; ++s) E.undet(E.Ip(s)) = 1;
}

// Solves the current system (diagonal rows with damping alam); the step goes
// to step.
End Solve(Engine& E, float alam, FVec& step) {
  DIAGADD(E.Nwe, E.Npin, alam, E.Dawa0, E.Ad, E.A);
  const LlsResult r = LinearLS(E.L, Levels(E), E.k, E.A, E.Nwe + E.Npin, E.Npin, E.Y, E.Q, E.R,
                               E.Ip, E.Wkb, E.Yd, step, E.Xsig);
  E.Nrank = r.Nrank;
  E.Cond = r.Cond;
  E.have_cov = false;
  if (r.Labn == 0) MarkRank(E);
  if (r.Labn != 0) {
    E.Labn = r.Labn;
    if (E.L.any_on())
      E.L.Pair(USING("%%% Abnormal 431  Marquardt Method Is Abandoned at Icycle=#### (Labn=##)",
                     {E.Icycle, E.Labn}),
               USING("%%% Abnormal 431   Marquardt Method Is Abandoned at Icycle=##### Because of "
                     "the Abnormal Return (Labn=##) from LinearLS with Linsol= 1",
                     {E.Icycle, E.Labn}));
    return End::abnormal;
  }
  return End::ok;
}

void CycleHeader(Engine& E) {
  const Lister& L = E.L;
  if (!L.lst_on()) return;
  if (E.Nchar > 125) {
    std::string line = USING("-----  Icycle =#####  -----  Rsse at Start =##.######^^^^  -----  "
                             "Alam =##.######^^^^  ",
                             {E.Icycle, E.Rss0, E.Alam});
    if (static_cast<int>(line.size()) < E.Nchar)
      line += std::string(static_cast<std::size_t>(E.Nchar) - line.size(), '-');
    L.List(line);
  } else {
    std::string line = USING("-----  Icycle =#####  ", {E.Icycle});
    if (line.size() < 80) line += std::string(80 - line.size(), '-');
    L.List(line);
    L.List(USING("       Rsse at Start =##.######^^^^     Alam =##.######^^^^", {E.Rss0, E.Alam}));
  }
}

void TrialLine(Engine& E, float pred, float ratio) {
  const Lister& L = E.L;
  if (!L.lst_on()) return;
  if (E.Nchar > 129) {
    L.List(USING("     Ilam =###  Rsse =##.######^^^^  Pred =##.######^^^^  Ratio =##.######^^^^  "
                 "Alam =##.######^^^^  Alamc =##.######^^^^  ups =##.####",
                 {E.Ilam, E.Rsse, pred, ratio, E.Alam, E.Alamc, E.ups}));
  } else {
    L.List(USING("     Ilam =###  Rsse =##.######^^^^  Pred =##.######^^^^  Ratio =##.######^^^^",
                 {E.Ilam, E.Rsse, pred, ratio}));
    L.List(USING("                Alam =##.######^^^^  Alamc=##.######^^^^  ups  =##.######^^^^",
                 {E.Alam, E.Alamc, E.ups}));
  }
}

void RsseLine(Engine& E, bool trials) {
  const Lister& L = E.L;
  if (!L.lst_on()) return;
  L.List(USING("     Rsse =##.######^^^^     Alam =##.######^^^^     Ilam =###",
               {E.Rsse, E.Alam, E.Ilam}));
  if (trials && E.Ilam > 1) {
    std::string line = "      ( Rsse Trials =";
    for (int t = 1; t < E.Ilam; ++t) line += USING("##.####^^^^", {E.Rsses(t)});
    L.List(line + " )");
  }
}

void RankLines(Engine& E) {
  const Lister& L = E.L;
  if (L.lst_on())
    L.List(USING("     Rank of Jacobian  Nrank =####  < Npin =####  Cond =##.######^^^^  Nimp =###",
                 {E.Nrank, E.Npin, E.Cond, 0}));
  if (L.separate() && L.scr_on()) {
    L.Screen(USING("     Rank of Jacobian  Nrank =####  < Npin =####", {E.Nrank, E.Npin}));
    L.Screen(USING("     Cond =##.######^^^^  Nimp =###", {E.Cond, 0}));
  }
}

void Failure435(Engine& E) {
  const Lister& L = E.L;
  if (L.any_on()) {
    L.Pair(USING("%%% Failure 435  Too Large Alam=##.######^^^^ or Ilam=## at#####_-th Cycle_.",
                 {E.Alam, E.Ilam, E.Icycle}),
           USING("%%% Failure 435    Too Large Alam( =##.######^^^^) or Too Large Ilam( =###) "
                 "at######_-th Cycle in Marquardt Algorithm_.",
                 {E.Alam, E.Ilam, E.Icycle}));
    if (L.lst_on()) {
      L.List(USING("     Sequence of Rsse_.  for Old X =##.######^^^^  for New X =##.######^^^^",
                   {E.Rss0, E.Rsse}));
      std::string line = "     Trials";
      for (int t = 1; t <= E.Ilam; ++t) line += USING(" ##.######^^^^", {E.Rsses(t)});
      L.List(line);
    }
  }
  E.state = -1;
}

// Back to the best accepted point, the start of this cycle, after the
// iteration was abandoned: its parameters, model values and residual sum.
End RestoreBest(Engine& E) {
  for (int i = 1; i <= E.Npin; ++i) {
    E.X(i) = E.Xold(i);
    E.Xx(i) = 0.0f;
  }
  E.Lcalcd = 0;
  const End e = EVALMOD(E);
  if (e != End::ok) return e;
  E.Rsse = WRSS(E.Ndata, E.Res, E.Fsie) + Penalty(E);
  return End::ok;
}

// The undamped decomposition at the cycle's Jacobian after a damped step
// passed the convergence test: converged only when the remaining Gauss-Newton
// step (the undamped step from the cycle's start less the step taken) passes
// the step test too.  (A trial that leaves the parameters where they were is
// no proof: a heavily damped iteration in a curved valley stops moving too.)
End ConfirmUndamped(Engine& E) {
  const ControlBlock& c = E.cb;
  if ((E.sw.pnol >= 2 || E.sw.flow >= 2) && E.L.lst_on())
    E.L.List("<< Decomposition of the Jacobian Is Recalculated without Marquardt Parameters. " +
             std::string(static_cast<std::size_t>(E.Nchar - 80), '>'));
  const End e = Solve(E, 0.0f, E.Xd);
  if (e != End::ok) return e;
  E.summary.final_undamped = true;
  const float f = Scale(E.Rsse, E.Nwe, E.Nrank);
  for (int i = 1; i <= E.Npin; ++i) {
    E.Xsig(i) = E.Xsig(i) * f;
    const float rest = E.Xd(i) - E.Xx(i);
    if (!(std::fabs(rest) <= FMAX(kConfirm * c.Tolxa * E.Xsig(i), E.k.eps16 * std::fabs(E.X(i)))))
      E.state = 0;
  }
  return End::ok;
}

End MARQRDT(Engine& E) {
  const ControlBlock& c = E.cb;
  Switches& sw = E.sw;
  E.Alam = 0;
  E.Alamc = 0;
  E.ups = 0;
  E.state = 0;
  bool decomposed = false;
  float alam_used = 0;  // damping of the last decomposition
  float scale = 1.0f;
  int icycle = 1;
  for (; icycle <= c.Ncycle; ++icycle) {
    E.Icycle = icycle;
    // 1. Start of the cycle.
    for (int i = 1; i <= E.Npin; ++i) E.Xold(i) = E.X(i);
    E.Rss0 = E.Rsse;
    // 2. Header.
    if (c.Lmflow > 0 || sw.pnol > 0) CycleHeader(E);
    // 3. Switches.
    MONLVL(E, icycle);
    E.Ilam = 1;
    // 4. Jacobian.
    End e = JACOBN(E);
    if (e != End::ok) return e;
    if (sw.pa > 0 && E.L.lst_on()) {
      E.L.List("Jacobian Matrix Dfin for the Independent (Internal) Parameters.  Icycle =" +
               Item(icycle));
      MATPRT(E.L, E.Dfin, E.Ndata, E.Npin);
    }
    // 5. Weighted system, binding rows, scaling.
    E.Nwe = WEIGHTA(E.Ndata, E.Npin, E.Dfin, E.Fsie, E.Res, E.A, E.Y);
    BINDROW(E.Nwe, E.Npin, E.Intoex, E.Lfix, E.X0, E.Xext, E.Sigx0, E.A, E.Y, E.Dawa0);
    DSCALE(E.Nwe, E.Npin, E.A, E.Y, E.Dawa0, E.Ad, E.Awy);
    // 6. Trials.
    float before = E.Rss0;  // the sum that stands before this trial's evaluation
    for (;;) {
      if (sw.pa == 2 && E.Ilam == 1 && E.L.lst_on()) {
        DIAGADD(E.Nwe, E.Npin, E.Alam, E.Dawa0, E.Ad, E.A);
        if (E.Nchar < 120) {
          E.L.List("Jacobian Matrix (A) to Be Used in the Linear Algebra." + std::string(20, ' '));
          E.L.List("Multiplying Sqr(weight), Eliminating Zero-weight Data,");
        } else {
          E.L.List("Jacobian Matrix (A) to Be Used in the Linear Algebra."
                   "Multiplying Sqr(weight), Eliminating Zero-weight Data,");
        }
        E.L.List("                    Including Binding Conditions, and Adding Diagonal Terms.");
        MATPRT(E.L, E.A, E.Nwe + E.Npin, E.Npin);
        E.L.List("Residual Vector (Y) Corresponding to the Above Jacobian Matrix (A).");
        VPRT(E.L, E.Y, E.Nwe + E.Npin);
      }
      alam_used = E.Alam;
      e = Solve(E, E.Alam, E.Xx);
      decomposed = true;
      if (e != End::ok) return e;
      for (int i = 1; i <= E.Npin; ++i) E.X(i) = E.Xold(i) + E.Xx(i);
      scale = Scale(before, E.Nwe, E.Nrank);
      if (sw.pnol == 2) {
        if (sw.plin <= 1 && sw.pxx > 0) VECPRT(E.L, E.Xx, E.Npin, VecKind::del);
        VECPRT(E.L, E.X, E.Npin, VecKind::intl);
      }
      E.Lcalcd = 0;
      e = EVALMOD(E);
      if (e != End::ok) return e;
      if (sw.pmodl == 2) FRESPRT(E.L, 2, E.Ndata, E.F, E.Res);
      E.Rsse = WRSS(E.Ndata, E.Res, E.Fsie) + Penalty(E);
      E.Rsses(E.Ilam) = E.Rsse;
      before = E.Rsse;
      const float pred = PREDRED(E.Npin, E.Xx, E.Alam, E.Ad, E.Awy);
      const float ratio = pred > 0.0f ? (E.Rss0 - E.Rsse) / pred : 0.5f;
      // A trial whose sum is not finite is never accepted.
      const bool rejected = !std::isfinite(E.Rsse) || E.Rsse > (1.0f + c.Tolf) * E.Rss0;
      // Update the Marquardt parameter; a rejected trial always raises it.
      bool too_large = false;
      if (ratio < 0.25f || rejected) {
        E.ups = std::isfinite(ratio) ? FMAX(2.0f, FMIN(2.0f - ratio, 10.0f)) : 10.0f;
        if (E.Alam <= 0.0f) {
          E.Alamc = ALAMCRT(E.Npin, E.Xsig, E.Ad);
          const bool usable = E.Alamc > 0.0f && std::isfinite(E.Alamc);
          E.Alam = usable ? E.Alamc : kAlamFloor;
          E.ups = E.ups * 0.5f;
        }
        E.Alam = E.Alam * E.ups;
        if (!(E.Alam <= c.Alammx)) too_large = true;
      } else if (ratio > 0.75f && E.Alam != 0.0f) {
        E.Alam = E.Alam * 0.5f;
        E.Alamc = ALAMCRT(E.Npin, E.Xsig, E.Ad);
        if (E.Alam < E.Alamc) E.Alam = 0.0f;
      }
      if (too_large) {
        Failure435(E);
        break;
      }
      if (sw.flow >= 2 || sw.pnol >= 1) TrialLine(E, pred, ratio);
      if (rejected) {
        if (E.Ilam <= 20) {
          ++E.Ilam;
          continue;
        }
        Failure435(E);
        break;
      }
      if (E.Rsse > E.Rss0 && E.L.any_on()) {
        E.L.Both("%%% Warning 437     Residual Sum of Squares Has Slightly Increased.");
        E.L.Both("          This Increase Is Probably Due to a Round-off Error and Tolerable.");
      }
      // 7. Accepted.
      if (sw.flow >= 1 && E.Npin != E.Nrank) RankLines(E);
      if (sw.flow >= 1 || sw.pnol >= 1) RsseLine(E, true);
      E.state = 0;
      for (int i = 1; i <= E.Npin; ++i) E.Xsig(i) = E.Xsig(i) * scale;
      E.have_point = true;
      E.rss_point = E.Rsse;
      E.summary.alam_step = alam_used;
      const float tabs = c.Tolaf * static_cast<float>(IMAX(E.Nwe - E.Nrank, 1));
      if (E.Rsse < tabs && E.L.lst_on())
        E.L.List("%%% Warning 439      Iteration Will Be Quitted Because Rss Is Smaller than Tolaf( =" +
                 Item(c.Tolaf) + ") * (Nwe - Nrank).");
      E.state = CONVTST(E.k, E.Rsse, E.Rss0, c.Tolf, c.Tolaf, c.Tolxa, E.Nwe, E.Nrank, E.Npin, E.Xx,
                        E.X, E.Xsig);
      // A damped step is small because of its damping: the step test only
      // shows convergence when the undamped step of the same Jacobian leaves
      // no more to go.
      if (E.state == 1 && alam_used != 0.0f && !(E.Rsse <= tabs)) {
        e = ConfirmUndamped(E);
        if (e != End::ok) return e;
        alam_used = 0.0f;  // the decomposition in place is undamped now
      }
      break;
    }
    if (E.state == -1) {
      e = RestoreBest(E);
      if (e != End::ok) return e;
    }
    // 8. End of the cycle.
    if (sw.par == 1) {
      VECPRT(E.L, E.Xx, E.Npin, VecKind::del);
      VECPRT(E.L, E.X, E.Npin, VecKind::intl);
    } else if (sw.par == 2) {
      CYCTAB(E.L, E.Npin, E.Intoex, E.Namex, E.Xold, E.Xx, E.X, E.Xsig);
    }
    if (sw.res == 1) FRESPRT(E.L, 3, E.Ndata, E.F, E.Res);
    if (sw.res == 2)
      NLRESLST(E.L, false, E.Ndata, E.Named, E.Coord, E.Fobs, E.Fsig, E.F, E.Res, E.Fsigi, E.Fsie,
               E.Yd);
    if ((sw.res == 1 || sw.res == 2) && sw.flow < 2 && sw.pnol < 1) RsseLine(E, false);
    const std::string tail(static_cast<std::size_t>(E.Nchar - 80), '<');
    if (E.state == -1) {
      if (E.L.lst_on())
        E.L.List(USING(">>>>  Fitting with the Marquardt Algorithm Is Abandoned at Icycle =#####   <<<<",
                       {icycle}) +
                 tail);
      break;
    }
    if (E.state == 1) {
      if (E.L.lst_on()) {
        E.L.List(USING(">>>>  Convergence in the Marquardt Algorithm at Icycle =#####   "
                       "<<<<<<<<<<<<<<<",
                       {icycle}) +
                 tail);
        if (E.Alam > c.Tollam * E.Alamc)
          E.L.List(USING("%%% Warning 440   Alam ( =##.######^^^^) Is Larger than Tollam _* Alamc "
                         "( = ##.######^^^^)_.  You Should Check the Convergenge_.",
                         {E.Alam, c.Tollam * E.Alamc}));
      }
      break;
    }
  }
  // 10. Cycle limit.
  if (E.state == 0) {
    E.Icycle = c.Ncycle;
    if (E.L.lst_on())
      E.L.List(">> The Iteration Has Been Terminated without Convergence at Icycle=Ncycle=" +
               Item(static_cast<int>(c.Ncycle)));
  }
  // 11. The statistics need an undamped decomposition at the final point:
  // make it whenever the last one was damped, and at the start values when
  // no cycle ran.
  if (!decomposed || alam_used != 0.0f) {
    if (decomposed && (sw.pnol >= 2 || sw.flow >= 2) && E.L.lst_on())
      E.L.List("<< Decomposition of the Jacobian Is Recalculated without Marquardt Parameters. " +
               std::string(static_cast<std::size_t>(E.Nchar - 80), '>'));
    if (!decomposed) {
      for (int i = 1; i <= E.Npin; ++i) E.Xold(i) = E.X(i);
      const End e = JACOBN(E);
      if (e != End::ok) return e;
      E.Nwe = WEIGHTA(E.Ndata, E.Npin, E.Dfin, E.Fsie, E.Res, E.A, E.Y);
      BINDROW(E.Nwe, E.Npin, E.Intoex, E.Lfix, E.X0, E.Xext, E.Sigx0, E.A, E.Y, E.Dawa0);
      DSCALE(E.Nwe, E.Npin, E.A, E.Y, E.Dawa0, E.Ad, E.Awy);
    }
    // The step of this solution is not taken: keep the accepted one for the tables.
    const End e = Solve(E, 0.0f, E.Xd);
    if (e != End::ok) return e;
    const float f = Scale(E.Rsse, E.Nwe, E.Nrank);
    for (int i = 1; i <= E.Npin; ++i) E.Xsig(i) = E.Xsig(i) * f;
    if (!decomposed)
      for (int i = 1; i <= E.Npin; ++i) E.Xx(i) = 0.0f;
    E.summary.final_undamped = true;
  }
  return End::ok;
}

// ---------------------------------------------------------------- statistics

void STATTAB(Engine& E) {
  const Lister& L = E.L;
  const bool on = L.lst_on();
  if (on) {
    L.List("Table of Fundamental Statistics");
    L.List(USING("     Number of Observed Data   Ndata =#####            Ndataw =##### (=n)",
                 {E.Ndata, E.Ndataw}));
    L.List(USING("     Number of Parameters      Npara =#####              Npin =##### (=m)",
                 {E.Npara, E.Npin}));
    L.List(USING("                                                        Nrank =##### (=l)",
                 {E.Nrank}));
  }
  E.Rss = WRSS(E.Ndata, E.Res, E.Fsigi) + Penalty(E);
  if (on)
    L.List(USING("Residual Sum of Squares (S0=Fsig0)    Rss##.######^^^^  Rss_*S0^2 ##.######^^^^",
                 {E.Rss, E.Rsse * E.Fsig0 * E.Fsig0}));
  // Standard deviations; with no degree of freedom left (or fewer than none)
  // they are undefined and carry the negative sign.
  auto stdev = [](float sum, int dof) {
    if (dof > 0) return std::sqrt(std::fabs(sum / static_cast<float>(dof)));
    return -std::sqrt(std::fabs(sum / static_cast<float>(dof < 0 ? -dof : 1)));
  };
  const int dof = E.Ndataw - E.Nrank;
  const int dofe = E.Nwe - E.Nrank;
  E.Stdev = stdev(E.Rss, dof);
  E.Stdeve = stdev(E.Rsse, dofe);
  if ((dof <= 0 || dofe <= 0 || E.Stdev < 0.0f || E.Stdeve < 0.0f) && on)
    L.List("%%% Warning 809     Negative Value of Stdev or Stdeve Means Undefined.");
  if (on) {
    L.List(USING("Standard Deviation S = Sqr(Rss/(n_-m))   S##.######^^^^      S_*S0 ##.######^^^^",
                 {E.Stdev, E.Stdev * E.Fsig0}));
    const float rec = dof > 0 ? FMAX(E.Stdev, 1.0f) : 1.0f;
    L.List(USING("Standard Deviation Recommended=Max(S,1)  ##.######^^^^           ##.######^^^^",
                 {rec, rec * E.Fsig0}));
  }
  float aic = 0.0f;
  if (E.Rss > 0.0f) {
    aic = static_cast<float>(E.Ndataw) * std::log(E.Rss) + 2.0f * static_cast<float>(E.Nrank);
  } else if (on) {
    L.List("%%% Warning 811   Aic Is Undefined Because the Argument of log Is 0 or Negative.");
  }
  if (on) {
    L.List("Akaike's Aic = n * log(Rss) + 2 * l = " + rt::STR(aic));
    L.List("");
  }
}

// The covariance matrix C = R^-1 R^-T, scaled by max(Stdeve, 1)^2, in the
// array of Q; Xsig its scaled square-root diagonal.
void Covariance(Engine& E) {
  RINVCOV(1, E.Npin, E.Nrank, E.R, E.Ip, E.Q, E.Xsig);
  const float f = E.Nwe - E.Nrank > 0 ? FMAX(E.Stdeve, 1.0f) : 1.0f;
  COVSCAL(E.Npin, E.Q, E.Xsig, f);
  E.have_cov = true;
}

void COVOUT(Engine& E) {
  const Lister& L = E.L;
  if (L.lst_on()) {
    L.List("Variance-covariance Matrix ( = Error Matrix) of the (Internal) Parameters,");
    L.List(std::string(14, ' ') + "Neglecting the Second Derivative of the Model Functions.");
  }
  Covariance(E);
  LTMPRT(L, E.Q, E.Npin);
  CORPRNT(L, E.Q, E.Xsig, E.Npin);
}

void EIGOUT(Engine& E) {
  if (!E.have_cov) Covariance(E);
  EIGSYM(E.Npin, E.Q, E.Xx, E.R);
  const Lister& L = E.L;
  if (!L.lst_on()) return;
  L.List("Eigenvalues of the Error Matrix");
  VPRT(L, E.Xx, E.Npin);
  L.List("Eigenvectors of the Error Matrix");
  MATPRT(L, E.R, E.Npin, E.Npin);
}

void CTRLlsf(Engine& E) {
  const ControlBlock& c = E.cb;
  const Lister& L = E.L;
  E.sw = Switches{};
  // 1. First evaluation.
  E.Lcalcd = 0;
  E.sw.pmodl = OddEven(c.Lpmodl);
  if (c.Lmflow > 1) L.List("Model Function Subroutine Is Called.");
  E.dfin_external = false;
  if (EVALMOD(E) != End::ok) {
    E.Lskip = 10;
    return;
  }
  // 4. Residual check.
  const int bad = RESCHK(E.k, E.Ndata, E.Res, E.Fobs, E.F);
  if (bad != 0) {
    if (L.any_on()) {
      L.Pair(USING("%%% Error 303  #### Residuals Don't Match the Definition Res=Fobs_-F", {bad}),
             USING("%%% Error 303   #### Residuals Calculated by the Model Function Subroutine Do "
                   "Not Match the Definition  Res(i) = Fobs(i) _-F(i)_.",
                   {bad}));
      L.Both("                        Calculation of This Job Is to Be Stopped.   Lskip = 3.");
    }
    E.Lskip = 3;
    NLRESLST(L, false, E.Ndata, E.Named, E.Coord, E.Fobs, E.Fsig, E.F, E.Res, E.Fsigi, E.Fsie,
             E.Yd);
    return;
  }
  if (E.sw.pmodl == 2) FRESPRT(L, 3, E.Ndata, E.F, E.Res);
  // 6. Weights.
  MEDRES(E.Ndata, E.Res, E.Fsigi);
  E.Nwe = 0;
  double wsum = 0.0;
  for (int i = 1; i <= E.Ndata; ++i) {
    E.Fsie(i) = E.Fsigi(i);
    if (E.Fsie(i) != 0.0f) ++E.Nwe;
    wsum += static_cast<double>(E.Fsie(i)) * E.Fsie(i);
  }
  const float Wsum = E.Fsig0 * E.Fsig0 * static_cast<float>(wsum);
  const float Wvar = 0.0f;
  // 7. Effective sum.
  E.Rsse = WRSS(E.Ndata, E.Res, E.Fsie) + Penalty(E);
  E.have_point = true;
  E.rss_point = E.Rsse;
  if (c.Lmflow > 0 && L.lst_on()) {
    const float rss = WRSS(E.Ndata, E.Res, E.Fsigi) + Penalty(E);
    L.List(USING("          Nwe  =#####           Rsse = ##.######^^^^       Rss  = ##.######^^^^",
                 {E.Nwe, E.Rsse, rss}));
    L.List(USING("          Wsum = ##.######^^^^  Wvar = ##.######^^^^  Wvar/Wsum = ##.######^^^^",
                 {Wsum, Wvar, Wvar / Wsum}));
  }
  // 9. Iteration.
  E.summary.ran = true;
  const End e = MARQRDT(E);
  if (e == End::user_abort) {
    E.Lskip = 10;
    return;
  }
  if (e == End::jacobian_destroyed) return;
  if (E.Labn > 0) {
    L.Both("%%% Abnormal 341  Abandone the Fitting Calculation. (Labn=" + rt::STR(E.Labn) + ")");
    return;
  }
  if (E.state == -1)
    L.Both("%%% Failure 343  Abandone the Parameter Refinement and Weight Adjustment");
  if (E.sw.par == 1) CYCTAB(L, E.Npin, E.Intoex, E.Namex, E.Xold, E.Xx, E.X, E.Xsig);
  if (E.sw.res == 1)
    NLRESLST(L, false, E.Ndata, E.Named, E.Coord, E.Fobs, E.Fsig, E.F, E.Res, E.Fsigi, E.Fsie,
             E.Yd);
  // 10. Final table.
  IVec exttoin(E.Npara);
  for (int i = 1; i <= E.Npin; ++i) exttoin(E.Intoex(i)) = static_cast<i16>(i);
  PARTAB(L, E.Npara, E.Namex, E.Lfix, exttoin, E.X0, E.Xold, E.Xx, E.Xext, E.Xsig, E.Sigx0,
         E.undet);
  // 11. Sigma(cald).
  if (c.Lsigf == 1) {
    IVec col(E.Npin);
    for (int i = 1; i <= E.Npin; ++i)
      col(i) = E.dfin_external ? E.Intoex(i) : static_cast<i16>(i);
    SIGCALD(E.Ndata, E.Nrank, E.Dfin, col, E.R, E.Ip, E.Yd);
    NLRESLST(L, true, E.Ndata, E.Named, E.Coord, E.Fobs, E.Fsig, E.F, E.Res, E.Fsigi, E.Fsie,
             E.Yd);
  } else if (E.Lout0 > 3 && c.Lsigf == -1) {
    NLRESLST(L, false, E.Ndata, E.Named, E.Coord, E.Fobs, E.Fsig, E.F, E.Res, E.Fsigi, E.Fsie,
             E.Yd);
  }
  if (c.Lstat1 == 1) STATTAB(E);
  if (c.Lcovar == 1) COVOUT(E);
  if (E.state == -1) return;
  if (c.Lsigxd == 1) EIGOUT(E);
}

// ---------------------------------------------------------------- job

bool GetWorkNLLS(Engine& E) {
  const long rows = IMAX(E.Ndata, E.Npin + E.Ndataw);
  const bool ok = Alloc(E, E.Y, rows, "Y") && Alloc(E, E.Yd, rows, "Yd") &&
                  Alloc(E, E.Awy, E.Npara, "Awy") && Alloc(E, E.Ad, E.Npara, "Ad") &&
                  Alloc(E, E.Dawa0, E.Npara, "Dawa0") &&
                  Alloc(E, E.Dfin, E.Ndata, E.Npara, "Dfin, Df") &&
                  Alloc(E, E.A, rows, E.Npin, "A") && Alloc(E, E.Q, rows, E.Npin, "Q, H") &&
                  Alloc(E, E.R, E.Npin, E.Npin, "R");
  if (ok) return true;
  if (E.L.any_on()) {
    E.L.Pair(USING("%%% Bug ###  logic for the Memory Allocation Has a Bug for This Special Case_.",
                   {241}),
             USING("%%% Bug ###  logic for the Memory Allocation in Subroutine GetWorkNLLS Has a "
                   "Bug for This Special Case_.",
                   {241}));
    E.L.Both("Least Squares Fitting Is Skipped Due to the Lack of the Working Space.");
  }
  E.Lskip = 1;
  return false;
}

void RUNJOB(Engine& E) {
  const Lister& L = E.L;
  E.Lskip = 0;
  E.Labn = 0;
  E.Lfail = 0;
  if (E.Lout0 > 3)
    L.Screen("=====  Start Execution.  =======================================================");
  if (L.separate() && L.lst_on())
    L.List("=====  Start Execution.  ================================" +
           std::string(static_cast<std::size_t>(E.Nchar - 80), '=') + " on " + E.io->Date() + " " +
           E.io->Time());
  PARMAP(E);
  Defalt(E);
  L.List("Algorithm Control Data Including the Default Values Set by Subroutine Defalt.");
  CTLPRNT(E);
  if (!GetWorkNLLS(E)) {
    L.Pair("%%% Error 271  since Lskip=1 Due to Some Previous Error, Fitting is Skipped.",
           "%%% Error 271   since Lskip=1 Due to Some Previous Error, Least-squares Fitting with "
           "CTRLlsf is Skipped.");
    return;
  }
  E.undet.redim(1, E.Npin > 0 ? E.Npin : 1);
  CTRLlsf(E);
  if (E.Lskip == 10) L.Both("%%% Error 999  Abandone Execution by User Demand");
  if ((E.Lskip > 0 || E.Labn > 0 || E.Lfail > 0) && L.any_on())
    L.Pair(USING("%%% Error 281  Control Comes Back from CTRLlsf_. Lskip =## Labn =## Lfail =##",
                 {E.Lskip, E.Labn, E.Lfail}),
           USING("%%% Error 281     Control Comes Back from Subroutine CTRLlsf with the Error Flags "
                 "Lskip=## Labn=## and Lfail=##_.",
                 {E.Lskip, E.Labn, E.Lfail}));
}

// Copy-in of the arguments (COPYIN); false when an allocation failed.
bool COPYIN(Engine& E, const rt::Array<std::string>& Named, const rt::Array<float>& Fobs,
            const rt::Array<float>& Fsig, const rt::Array<float>& Coord, int Idata1,
            const rt::Array<std::string>& Namex, const rt::Array<float>& X,
            const rt::Array<i16>& Lfix0, const rt::Array<float>& Sigx0,
            const rt::Array<float>& Stx0, const rt::Array<float>& Tolx) {
  const long np = E.Npara, nd = E.Ndata;
  const bool ok = Alloc(E, E.Lfix, kMaxPara, "Lfix") && Alloc(E, E.Ip, kMaxPara, "Ip") &&
                  Alloc(E, E.Intoex, kMaxPara, "Intoex") && Alloc(E, E.Rsses, kMaxPara, "Rsses") &&
                  Alloc(E, E.X0, np, "X0") && Alloc(E, E.Lfix0, np, "Lfix0") &&
                  Alloc(E, E.Sigx0, np, "Sigx0") && Alloc(E, E.Stx0, np, "Stx0") &&
                  Alloc(E, E.Tolx, np, "Tolx") && Alloc(E, E.Fobs, nd, "Fobs") &&
                  Alloc(E, E.Fsig, nd, "Fsig") && Alloc(E, E.Fsigi, nd, "Fsigi") &&
                  Alloc(E, E.Coord, nd, "Coord");
  if (!ok) return false;
  E.Namex.redim(1, E.Npara);
  E.Named.redim(1, E.Ndata);
  for (int j = 1; j <= E.Npara; ++j) {
    E.Namex(j) = Namex(j);
    E.X0(j) = X(j);
    E.Lfix0(j) = Lfix0(j);
    E.Sigx0(j) = Sigx0(j);
    E.Stx0(j) = Stx0(j);
    E.Tolx(j) = Tolx(j);
  }
  for (int i = 1; i <= E.Ndata; ++i) {
    const int c = Idata1 + i - 1;
    E.Fobs(i) = Fobs(c);
    E.Fsig(i) = Fsig(c);
    E.Coord(i) = Coord(c);
    E.Named(i) = Named(c);
  }
  return true;
}

// Parameter section; false when the job cannot run (no parameters, none
// varied, more than the engine holds, or a bound parameter without a usable
// binding sigma).
bool PARCHK(Engine& E) {
  const Lister& L = E.L;
  if (L.lst_on()) L.List(USING("Parameter            Mpara ####", {E.Npara}));
  E.Npin = 0;
  for (int j = 1; j <= E.Npara; ++j)
    if (E.Lfix0(j) == 0 || E.Lfix0(j) == 1) ++E.Npin;
  if (E.cb.Lppd == 2 || E.cb.Lppd == 4)
    PARINIT(L, E.Npara, E.Npin, E.Namex, E.X0, E.Lfix0, E.Sigx0, E.Stx0, E.Tolx);
  if (E.Npara == 0) {
    L.Both("%%% Error 165  No Input Parameters (Npara = 0).");
    L.Both("                         Npara Is Not Defind.");
    return false;
  }
  if (E.Npin == 0) {
    L.Both("%%% Error 169   No Independent Variables (Npin = 0).");
    return false;
  }
  if (E.Npara > kMaxPara) {
    L.Both("%%% Error  Too Many Data or Parameters");
    return false;
  }
  for (int j = 1; j <= E.Npara; ++j) {
    if (E.Lfix0(j) == 1 && !(E.Sigx0(j) > 0.0f)) {
      if (L.any_on())
        L.Both(USING("%%% Error 167  Binding Sigma Sigx0(###) of a Bound Parameter Is Not Positive.",
                     {j}));
      return false;
    }
  }
  return true;
}

bool DATASET(Engine& E) {
  if (!(E.Fsig0 > 0.0f)) E.Fsig0 = 1.0f;
  if (E.L.lst_on())
    E.L.List(USING("Data       Mdata #####  Lweit ####  Fsig0##.######^^^^", {E.Ndata, 0, E.Fsig0}));
  const float w = 1.0f / E.Fsig0;
  for (int i = 1; i <= E.Ndata; ++i) {
    E.Fsigi(i) = w;
    E.Fsig(i) = E.Fsig0;
  }
  E.Ndataw = E.Ndata;
  const long nd = E.Ndata;
  return Alloc(E, E.F, nd, "F") && Alloc(E, E.Res, nd, "Res") && Alloc(E, E.Fsie, nd, "Fsie") &&
         Alloc(E, E.F0, nd, "F0");
}

bool ParameterWork(Engine& E) {
  const long np = E.Npara, ni = E.Npin;
  return Alloc(E, E.Xext, np, "Xext") && Alloc(E, E.Wka, np, "Wka") &&
         Alloc(E, E.Wkb, np, "Wkb") && Alloc(E, E.Stepx, np, "Stepx") &&
         Alloc(E, E.X, ni, "X") && Alloc(E, E.Xold, ni, "Xold") && Alloc(E, E.Xx, ni, "Xx") &&
         Alloc(E, E.Xd, ni, "Xd") && Alloc(E, E.Xsig, ni, "Xsig");
}

// The window lo..hi of a caller's array (nothing to check when empty).
template <class A>
void CheckWindow(const A& a, int lo, int hi) {
  if (hi >= lo && (!a.contains(lo) || !a.contains(hi))) throw rt::RuntimeError(9, "NLLSFIT");
}

}  // namespace

// ---------------------------------------------------------------- entry

void NLLSFIT(const std::string& title, const rt::Array<std::string>& Named,
             const rt::Array<float>& Fobs, rt::Array<float>& Fsig, rt::Array<float>& Fcal,
             const rt::Array<float>& Coord, i16 Idata1, i16 Idata2,
             const rt::Array<std::string>& Namex, rt::Array<float>& X, const rt::Array<i16>& Lfix0,
             rt::Array<float>& Sigx0, const rt::Array<float>& Stx0, const rt::Array<float>& Tolx,
             i16 Npara, float Fsig0, i16 Lmodel, i16 Lcycle, i16 Lout0, i16 Lstat0, i16 Lout1,
             i16 Nchar, float& Rss, i16& code, const Model& model, Io& io) {
  // The caller's windows must lie inside its arrays: checked before anything
  // is read or written.
  CheckWindow(Fobs, Idata1, Idata2);
  CheckWindow(Fsig, Idata1, Idata2);
  CheckWindow(Fcal, Idata1, Idata2);
  CheckWindow(Coord, Idata1, Idata2);
  CheckWindow(Named, Idata1, Idata2);
  for (auto* a : {&X, &Sigx0}) CheckWindow(*a, 1, Npara);
  CheckWindow(Stx0, 1, Npara);
  CheckWindow(Tolx, 1, Npara);
  CheckWindow(Lfix0, 1, Npara);
  CheckWindow(Namex, 1, Npara);

  Engine& E = S();
  E.summary = FitSummary{};
  E.io = &io;
  E.model = &model;
  E.have_point = false;
  E.state = 0;
  E.Lskip = E.Labn = E.Lfail = 0;
  code = kAbnormal;

  // 1. Screen channel and copy-in.
  const int scr = io.OpenScreen();
  struct Closer {
    Io& io;
    int ch;
    ~Closer() { io.CloseScreen(ch); }
  } closer{io, scr};
  const int lst = Lout1 == 0 ? scr : Lout1;
  E.L = Lister(&io, scr, lst, 80);
  E.Npara = Npara;
  E.Ndata = Idata2 - Idata1 + 1;
  E.Fsig0 = Fsig0;
  E.Lmodel = Lmodel;
  E.Lcycle = Lcycle;
  E.Lout0 = Lout0;
  E.Lstat0 = Lstat0;
  E.Lout1 = Lout1;
  const bool copied =
      COPYIN(E, Named, Fobs, Fsig, Coord, Idata1, Namex, X, Lfix0, Sigx0, Stx0, Tolx);
  // 3. Constants.
  E.k.Set();
  // 4. Line width.
  E.Nchar = Lout1 == 0 ? 80 : (Nchar < 80 ? 80 : Nchar);
  E.L.SetWidth(E.Nchar);
  // 5. Banner and problem lines.
  PROBHDR(E, title);
  // 6.
  E.Lskip = 0;
  bool ok = copied;
  if (ok) {
    // 7. Parameters.
    if (!PARCHK(E)) return;
    // 8. Data; 9. parameter work arrays.
    ok = DATASET(E) && ParameterWork(E);
  }
  // 10.
  if (!ok) {
    E.L.Both("%%% Error 197  Fitting is Skipped Because the Working Area is Too Small.");
    return;
  }
  // 11.
  RUNJOB(E);
  E.summary.icycle = E.Icycle;
  E.summary.state = E.state;
  E.summary.nrank = E.Nrank;
  E.summary.cond = E.Cond;
  E.summary.rsse = E.Rsse;
  E.summary.stdeve = E.Stdeve;
  E.summary.alam = E.Alam;
  E.summary.lskip = E.Lskip;
  E.summary.labn = E.Labn;
  // 12. Abandoned by the user: nothing is handed back.
  if (E.Lskip >= 5) {
    E.L.Show("%%% Abnormal Termination");
    return;
  }
  // 13.
  const std::string tail(static_cast<std::size_t>(E.Nchar - 80), '=');
  if (E.Lout0 > 3) {
    E.L.Screen("=====  Finish All the Fitting  =================================================");
    if (E.L.separate())
      E.L.List("=====  Finish All the Fitting  ================================================="
               + tail);
  }
  const bool abnormal = E.Lskip > 0 || E.Labn > 0 || E.Lfail > 0 || E.state == -1;
  // An abnormal end hands back only what belongs to a valid point of this
  // job: everything after an abandoned iteration (its best accepted point),
  // else only its own residual sum.
  const bool results = !abnormal || (E.state == -1 && E.Lskip == 0 && E.Labn == 0);
  if (results) {
    for (int j = 1; j <= E.Ndata; ++j) {
      Fcal(Idata1 + j - 1) = E.F(j);
      Fsig(Idata1 + j - 1) = E.Yd(j);
    }
    for (int j = 1; j <= E.Npara; ++j) X(j) = E.Xext(j);
    int i = 1;
    for (int j = 1; j <= E.Npara; ++j) {
      if (E.Lfix(j) != 0 && E.Lfix(j) != 1) continue;
      Sigx0(j) = E.undet(i) ? kUndetermined : E.Xsig(i);
      ++i;
    }
    Rss = E.Rss;
  } else if (E.have_point) {
    Rss = E.rss_point;
  }
  if (E.Lout0 > 3) {
    E.L.Screen("=====  Finish Job.   Return to Main Program.  ==================================");
    if (E.L.separate())
      E.L.List("=====  Finish Job.   Return to Main Program.  =================================="
               + tail);
  }
  if (abnormal)
    code = kAbnormal;
  else if (E.state == 0 || E.Nrank < E.Npin)
    code = kNotConverged;  // the parameters beyond the rank were never refined
  else if (E.Npin != E.Npara)
    code = kConvergedWithFixed;
  else
    code = kConverged;
}

const ControlBlock& Control() { return S().cb; }
const FitSummary& LastFit() { return S().summary; }
void ResetEngine() { S().Reset(); }

}  // namespace lsq
