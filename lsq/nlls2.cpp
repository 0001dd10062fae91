// NLLS2: stateless kernels, storage helpers and printers of the least-squares
// engine.  In: the engine's 1-based single-precision arrays; out: the same
// arrays updated, or lines on the listing.  Sums and scalar products are
// accumulated in double precision and stored in single precision.
#include "lsq/detail/nlls2.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "runtime/numtext.h"
#include "runtime/using.h"

namespace lsq::detail {

using rt::USING;

void Constants::Set() {
  eps = 0x1p-23f;
  eps16 = 16.0f * eps;
  eps16sq = eps16 * eps16;
  sqrteps = std::sqrt(eps);
  // The tiny number: the square root of 0.5^125 / 2, i.e. 2^-63.
  tiny = std::sqrt(std::ldexp(1.0f, -125) / 2.0f);
}

// ---------------------------------------------------------------- helpers

float FSIGN(float a, float b) {
  if (b == 0.0f) return 0.0f;
  const float m = std::fabs(a);
  return b > 0.0f ? m : -m;
}

double DSIGN(double a, double b) {
  if (b == 0.0) return 0.0;
  const double m = std::fabs(a);
  return b > 0.0 ? m : -m;
}

void VCOPY(const FVec& a, FVec& b, int n) {
  for (int i = 1; i <= n; ++i) b(i) = a(i);
}

void VADD(FVec& c, const FVec& a, const FVec& b, int n) {
  for (int i = 1; i <= n; ++i) c(i) = a(i) + b(i);
}

void VSCALE(const FVec& a, float s, FVec& b, int n) {
  for (int i = 1; i <= n; ++i) b(i) = a(i) * s;
}

// ---------------------------------------------------------------- listing

Lister::Lister(Io* io, int scr, int lst, int nchar)
    : io_(io), scr_(scr), lst_(lst), nchar_(nchar) {
  lst_on_ = io_ != nullptr && !io_->Discards(lst_);
  scr_on_ = io_ != nullptr && !io_->Discards(scr_);
}

void Lister::List(std::string_view line) const {
  if (lst_on_) io_->PrintLine(lst_, line);
}

void Lister::Screen(std::string_view line) const {
  if (scr_on_) io_->PrintLine(scr_, line);
}

void Lister::Both(std::string_view line) const {
  Screen(line);
  if (separate()) List(line);
}

void Lister::Pair(std::string_view on_screen, std::string_view on_listing) const {
  Screen(on_screen);
  if (separate()) List(on_listing);
}

void Lister::Show(std::string_view line) const {
  if (io_ != nullptr) io_->ShowLine(line);
}

namespace {

// A number field of the tables: 13 characters.
std::string Num13(float v) { return USING("##.######^^^^", {v}); }

// Where the data do not determine a parameter, its uncertainty field says so.
constexpr const char* kUndeterminedField = " Undetermined";

int PerLine(int width, int lead, int each) {
  const int k = (width - lead) / each;
  return k >= 1 ? k : 1;
}

}  // namespace

void PARINIT(const Lister& L, int Npara, int Npin, const SVec& Namex, const FVec& X0,
             const IVec& Lfix0, const FVec& Sigx0, const FVec& Stx0, const FVec& Tolx) {
  if (!L.lst_on()) return;
  L.List(USING("Table of Initial Parameters_.      Npara =###     Npin =###", {Npara, Npin}));
  const bool wide = L.nchar() > 123;
  if (wide)
    L.List("Ipara Ipin    Namex$             X (initial)  Lfix0      Sigx0          Stepx0         "
           "Tolx");
  else
    L.List("Ipara Ipin Namex$           X (initial) Lfix0  Sigx0       Stepx0       Tolx");
  int ipin = 0;
  for (int j = 1; j <= Npara; ++j) {
    const int lf = Lfix0(j);
    const int i = (lf == 0 || lf == 1) ? ++ipin : 0;
    if (wide)
      L.List(USING("#### ####  &                 &  ##.######^^^^  ##    ##.######^^^^  "
                   "##.######^^^^  ##.######^^^^",
                   {j, i, Namex(j), X0(j), lf, Sigx0(j), Stx0(j), Tolx(j)}));
    else
      L.List(USING("#### #### &                &##.######^^^^## ##.#####^^^^##.#####^^^^##.####^^^^",
                   {j, i, Namex(j), X0(j), lf, Sigx0(j), Stx0(j), Tolx(j)}));
  }
}

void PARTAB(const Lister& L, int Npara, const SVec& Namex, const IVec& Lfix, const IVec& exttoin,
            const FVec& X0, const FVec& Xold, const FVec& Xx, const FVec& Xext, const FVec& Xsig,
            const FVec& Sigx0, const rt::Array<std::uint8_t>& undetermined) {
  if (!L.lst_on()) return;
  const bool wide = L.nchar() > 125;
  if (wide) {
    L.List("Ipara  Namex$            Ipin  X (initial)      X (old)    +   Delta X   =  X (refined)  "
           "Uncertainty Sigma  Binding Sigma");
  } else {
    L.List("Ipara  Namex$          Ipin   X (initial)");
    L.List("        X (old)   +   Delta X    = X (refined)  Uncertainty Sigma Binding Sigma");
  }
  for (int j = 1; j <= Npara; ++j) {
    const int i = exttoin(j);
    if (i == 0) {
      if (wide) {
        L.List(USING("####  &                &      ##.######^^^^  ##.######^^^^                 "
                     "##.######^^^^",
                     {j, Namex(j), X0(j), X0(j), Xext(j)}) +
               "                         Fixed");
      } else {
        L.List(USING("####  &              &     ##.######^^^^", {j, Namex(j), X0(j)}));
        L.List(USING("    ##.######^^^^                 ##.######^^^^", {X0(j), Xext(j)}) +
               "                      Fixed");
      }
      continue;
    }
    const std::string sig = undetermined(i) ? std::string(kUndeterminedField) : Num13(Xsig(i));
    const std::string tail = Lfix(j) == 1 ? USING(" ##.######^^^^", {Sigx0(j)}) : "      Free";
    if (wide) {
      L.List(USING("####  &                & ###  ##.######^^^^  ##.######^^^^  ##.######^^^^  "
                   "##.######^^^^",
                   {j, Namex(j), i, X0(j), Xold(i), Xx(i), Xext(j)}) +
             "   " + sig + "   " + tail);
    } else {
      L.List(USING("####  &              & ###  ##.######^^^^", {j, Namex(j), i, X0(j)}));
      L.List(USING("    ##.######^^^^  ##.######^^^^  ##.######^^^^", {Xold(i), Xx(i), Xext(j)}) +
             "   " + sig + " " + tail);
    }
  }
}

void CYCTAB(const Lister& L, int Npin, const IVec& Intoex, const SVec& Namex, const FVec& Xold,
            const FVec& Xx, const FVec& X, const FVec& Xsig) {
  if (!L.lst_on()) return;
  const bool wide = L.nchar() > 115;
  if (wide)
    L.List("Ipara  Namex$              Ipin    X (old)    +   Delta X   =  X (refined)  Uncertainty "
           "Sigma");
  else
    L.List("Ipara  Ipin     X(old)     +    Delta X   =   X(refined)   Uncertainty Sigma");
  for (int i = 1; i <= Npin; ++i) {
    const int j = Intoex(i);
    if (wide)
      L.List(USING("####  &                  & ###  ##.######^^^^  ##.######^^^^  ##.######^^^^   "
                   "##.######^^^^",
                   {j, Namex(j), i, Xold(i), Xx(i), X(i), Xsig(i)}));
    else
      L.List(USING("####  ####  ##.#######^^^^  ##.#######^^^^   ##.######^^^^   ##.######^^^^",
                   {j, i, Xold(i), Xx(i), X(i), Xsig(i)}));
  }
}

void NLRESLST(const Lister& L, bool with_sigcald, int Ndata, const SVec& Named, const FVec& Coord,
              const FVec& Fobs, const FVec& Fsig, const FVec& F, const FVec& Res,
              const FVec& Fsigi, const FVec& Fsie, const FVec& Yd) {
  if (!L.lst_on()) return;
  const bool wide = with_sigcald ? L.nchar() > 135 : L.nchar() > 125;
  if (wide) {
    std::string head =
        "  No.   Named$        Coord          F obsd.     Sigma(obsd)      F cald.    Res = "
        "obsd-cald   Res/Sigma       W(eff)/w";
    if (with_sigcald) head += "    Sigma(cald)";
    L.List(head);
    for (int i = 1; i <= Ndata; ++i) {
      const float w = Fsie(i) * Fsig(i);
      std::string line =
          USING("##### &          &##.######^^^^  ##.######^^^^  ##.######^^^^  ##.######^^^^  "
                "##.######^^^^  ##.######^^^^  ##.######^^^^",
                {i, Named(i), Coord(i), Fobs(i), Fsig(i), F(i), Res(i), Res(i) * Fsigi(i), w * w});
      if (with_sigcald) line += USING(" ##.######^^^^", {Yd(i)});
      L.List(line);
    }
  } else {
    L.List("    Coord        F Obs.     Sigma(obsd)     F cald.   Res=obsd-cald  Res/Sigma");
    for (int i = 1; i <= Ndata; ++i)
      L.List(USING("##.#####^^^^ ##.######^^^^ ##.#####^^^^ ##.######^^^^ ##.#####^^^^ ##.#####^^^^",
                   {Coord(i), Fobs(i), Fsig(i), F(i), Res(i), Res(i) * Fsigi(i)}));
  }
}

void FRESPRT(const Lister& L, int mode, int Ndata, const FVec& F, const FVec& Res) {
  if (!L.lst_on()) return;
  if (mode == 3) {
    L.List("  No.    F cald.         Res");
    const int per = PerLine(L.nchar(), 1, 32);
    for (int i0 = 1; i0 <= Ndata; i0 += per) {
      std::string line = " ";
      for (int i = i0; i < i0 + per && i <= Ndata; ++i)
        line += USING("#### ##.######^^^^ ##.######^^^^", {i, F(i), Res(i)});
      L.List(line);
    }
    return;
  }
  const FVec& v = mode == 2 ? Res : F;
  const int per = PerLine(L.nchar(), 5, 19);
  for (int i0 = 1; i0 <= Ndata; i0 += per) {
    std::string line = i0 == 1 ? (mode == 2 ? "  Res" : "  F  ") : "     ";
    for (int i = i0; i < i0 + per && i <= Ndata; ++i)
      line += USING("##### ##.######^^^^", {i, v(i)});
    L.List(line);
  }
}

void VECPRT(const Lister& L, const FVec& v, int n, VecKind kind) {
  if (!L.lst_on()) return;
  static const char* const kNames[] = {"", "ext", "int", "del", "Dd"};
  const int per = PerLine(L.nchar(), 8, 17);
  for (int i0 = 1; i0 <= n; i0 += per) {
    std::string line =
        i0 == 1 ? USING(" X(& &)", {kNames[static_cast<int>(kind)]}) : std::string(7, ' ');
    for (int i = i0; i < i0 + per && i <= n; ++i) line += USING("### ##.######^^^^", {i, v(i)});
    L.List(line);
  }
}

void VPRT(const Lister& L, const FVec& v, int n) {
  if (!L.lst_on()) return;
  const int per = PerLine(L.nchar(), 9, 14);
  for (int i0 = 1; i0 <= n; i0 += per) {
    std::string line = USING("  ####", {i0});
    for (int i = i0; i < i0 + per && i <= n; ++i) line += USING(" ##.######^^^^", {v(i)});
    L.List(line);
  }
  L.List("");
}

namespace {

// The blocks of MATPRT, LTMPRT and UTMPRT.  first_row/last_row/first_col give,
// per block [c1, c2] and row i, what is printed.
enum class Shape { full, lower, upper };

void MatBlocks(const Lister& L, const Matrix& m, int rows, int cols, Shape shape) {
  if (!L.lst_on()) return;
  const int per = PerLine(L.nchar(), 9, 14);
  for (int c1 = 1; c1 <= cols; c1 += per) {
    const int c2 = IMIN(c1 + per - 1, cols);
    std::string head = "    Row";
    for (int c = c1; c <= c2; ++c) head += USING("  ### Col     ", {c});
    L.List(head);
    int r1 = 1, r2 = rows;
    if (shape == Shape::lower) r1 = c1;
    if (shape == Shape::upper) r2 = IMIN(c2, rows);
    for (int i = r1; i <= r2; ++i) {
      int j1 = c1, j2 = c2;
      if (shape == Shape::lower) j2 = IMIN(i, c2);
      if (shape == Shape::upper) j1 = IMAX(i, c1);
      std::string line = USING("  ####", {i});
      // The columns skipped in front of an upper triangle stay blank.
      line += std::string(static_cast<std::size_t>(14 * (j1 - c1)), ' ');
      for (int j = j1; j <= j2; ++j) line += USING(" ##.######^^^^", {m(i, j)});
      L.List(line);
    }
    L.List("");
  }
}

}  // namespace

void MATPRT(const Lister& L, const Matrix& m, int rows, int cols) {
  MatBlocks(L, m, rows, cols, Shape::full);
}

void UTMPRT(const Lister& L, const Matrix& m, int n) { MatBlocks(L, m, n, n, Shape::upper); }

void LTMPRT(const Lister& L, const Matrix& m, int n) { MatBlocks(L, m, n, n, Shape::lower); }

void CORPRNT(const Lister& L, const Matrix& C, const FVec& Xsig, int n) {
  if (!L.lst_on()) return;
  L.List("Correlation Matrix among the (Internal) Parameters in %.");
  const int per = PerLine(L.nchar(), 7, 10);
  for (int c1 = 1; c1 <= n; c1 += per) {
    const int c2 = IMIN(c1 + per - 1, n);
    std::string head = "   Ipin";
    for (int c = c1; c <= c2; ++c) head += USING("   ###    ", {c});
    L.List(head);
    for (int i = c1; i <= n; ++i) {
      std::string line = USING("  #### ", {i});
      for (int j = c1; j <= IMIN(i, c2); ++j) {
        float r = 0.0f;
        if (i == j)
          r = Xsig(i) != 0.0f ? 100.0f : 0.0f;
        else if (Xsig(i) != 0.0f && Xsig(j) != 0.0f)
          r = C(i, j) / (Xsig(i) * Xsig(j)) * 100.0f;
        line += USING("####.#####", {r});
      }
      L.List(line);
    }
  }
}

// ---------------------------------------------------------------- weighted system

int WEIGHTA(int Ndata, int Npin, const Matrix& Dfin, const FVec& Fsie, const FVec& Res, Matrix& A,
            FVec& Y) {
  const float* w = Fsie.data();
  int nwe = 0;
  for (int i = 0; i < Ndata; ++i)
    if (w[i] != 0.0f) Y(++nwe) = Res(i + 1) * w[i];
  for (int k = 1; k <= Npin; ++k) {
    const float* d = Dfin.col(k);
    float* a = A.col(k);
    int r = 0;
    for (int i = 0; i < Ndata; ++i)
      if (w[i] != 0.0f) a[r++] = d[i] * w[i];
  }
  return nwe;
}

void BINDROW(int Nwe, int Npin, const IVec& Intoex, const IVec& Lfix, const FVec& X0,
             const FVec& Xext, const FVec& Sigx0, Matrix& A, FVec& Y, FVec& Dawa0) {
  for (int i = 1; i <= Npin; ++i) {
    float* a = A.col(i);
    for (int r = Nwe; r < Nwe + Npin; ++r) a[r] = 0.0f;
    const int j = Intoex(i);
    if (Lfix(j) == 1) {
      Dawa0(i) = 1.0f / Sigx0(j);
      Y(Nwe + i) = (X0(j) - Xext(j)) / Sigx0(j);
    } else {
      Dawa0(i) = 0.0f;
      Y(Nwe + i) = 0.0f;
    }
  }
}

void DSCALE(int Nwe, int Npin, const Matrix& A, const FVec& Y, const FVec& Dawa0, FVec& Ad,
            FVec& Awy) {
  const float* y = Y.data();
  for (int i = 1; i <= Npin; ++i) {
    const float* a = A.col(i);
    double d = 0.0, g = 0.0;
    for (int r = 0; r < Nwe; ++r) {
      d += static_cast<double>(a[r]) * a[r];
      g += static_cast<double>(a[r]) * y[r];
    }
    const double b = Dawa0(i);
    Ad(i) = static_cast<float>(d + b * b + 1.0);
    Awy(i) = static_cast<float>(g + b * static_cast<double>(Y(Nwe + i)));
  }
}

void DIAGADD(int Nwe, int Npin, float Alam, const FVec& Dawa0, const FVec& Ad, Matrix& A) {
  for (int i = 1; i <= Npin; ++i)
    A(Nwe + i, i) = std::sqrt(Dawa0(i) * Dawa0(i) + Alam * Ad(i));
}

float WRSS(int Ndata, const FVec& Res, const FVec& W) {
  const float* r = Res.data();
  const float* w = W.data();
  double s = 0.0;
  for (int i = 0; i < Ndata; ++i) {
    if (w[i] == 0.0f) continue;
    const float t = r[i] * w[i];
    s += static_cast<double>(t) * t;
  }
  return static_cast<float>(s);
}

float BINDPEN(int Npara, const IVec& Lfix, const FVec& X0, const FVec& Xext, const FVec& Sigx0) {
  double s = 0.0;
  for (int j = 1; j <= Npara; ++j) {
    if (Lfix(j) != 1) continue;
    const float t = (X0(j) - Xext(j)) / Sigx0(j);
    s += static_cast<double>(t) * t;
  }
  return static_cast<float>(s);
}

float PREDRED(int Npin, const FVec& Xx, float Alam, const FVec& Ad, const FVec& Awy) {
  double s = 0.0;
  for (int i = 1; i <= Npin; ++i) {
    const double x = Xx(i);
    s += x * (static_cast<double>(Alam) * Ad(i) * x + Awy(i));
  }
  return static_cast<float>(s);
}

float ALAMCRT(int Npin, const FVec& Xsig, const FVec& Ad) {
  double s = 0.0;
  for (int i = 1; i <= Npin; ++i) s += static_cast<double>(Xsig(i)) * Xsig(i) * Ad(i);
  return static_cast<float>(1.0 / s);
}

int CONVTST(const Constants& k, float Rsse, float Rss0, float Tolf, float Tolaf, float Tolxa,
            int Nwe, int Nrank, int Npin, const FVec& Xx, const FVec& X, const FVec& Xsig) {
  const float t = Tolaf * static_cast<float>(IMAX(Nwe - Nrank, 1));
  if (Rsse > (1.0f + Tolf) * Rss0) return 0;
  if (Rsse <= t) return 1;
  if (Rss0 - Rsse > (Rsse + 1.0f) * Tolf) return 0;
  for (int i = 1; i <= Npin; ++i)
    if (!(std::fabs(Xx(i)) <= FMAX(Tolxa * Xsig(i), k.eps16 * std::fabs(X(i))))) return 0;
  return 1;
}

void JACCMPR(int Ndata, int Npin, const IVec& Intoex, Matrix& Dfin) {
  for (int i = 1; i <= Npin; ++i) {
    const int e = Intoex(i);
    if (e == i) continue;
    const float* s = Dfin.col(e);
    float* d = Dfin.col(i);
    for (int r = 0; r < Ndata; ++r) d[r] = s[r];
  }
}

// ---------------------------------------------------------------- linear least squares

namespace {

bool AllFinite(const Matrix& A, int m, int n) {
  for (int j = 1; j <= n; ++j) {
    const float* a = A.col(j);
    for (int r = 0; r < m; ++r)
      if (!std::isfinite(a[r])) return false;
  }
  return true;
}

}  // namespace

LlsResult LinearLS(const Lister& L, const LlsLevels& lv, const Constants& k, const Matrix& A,
                   int m, int n, const FVec& Y, Matrix& Q, Matrix& R, IVec& Ip, FVec& Qnorm2,
                   FVec& Yd, FVec& Xx, FVec& Xsig) {
  LlsResult res;
  // 1. Q = A.
  for (int j = 1; j <= n; ++j) {
    const float* a = A.col(j);
    float* q = Q.col(j);
    for (int r = 0; r < m; ++r) q[r] = a[r];
  }
  // A matrix that is not finite has no decomposition worth the name.
  for (int i = 1; i <= n; ++i) Ip(i) = static_cast<std::int16_t>(i);
  if (!AllFinite(A, m, n)) {
    res.Labn = 3;
    return res;
  }
  // 2. Decompose.
  GSQRPIV(k, m, n, Q, R, Ip, Qnorm2, res.Cond, res.Nrank);
  // 3. Trace.
  if (lv.plin > 0 && L.lst_on()) {
    L.List(USING("    Ndatae =#####   Npin =####   Nrank =####   Cond =##.######^^^^",
                 {m, n, res.Nrank, res.Cond}));
    std::string line = "           Pivot Ip =";
    for (int i = 1; i <= n; ++i) line += USING("####", {Ip(i)});
    L.List(line);
    L.List("");
    line = "           Qnorm2 =";
    for (int i = 1; i <= n; ++i) line += USING(" ##.######^^^^", {Qnorm2(i)});
    L.List(line);
    L.List("");
    if (lv.plin == 2) {
      L.List("Matrix R(i, j) as Is Stored.       R(i, j) Is Stored in an Upper Triangular Form after "
             "Rearrangement Due to Pivoting And Should Be Read as R( ip(i) , ip(j) ) in Terms of "
             "the Original Numbering of Ipin.");
      UTMPRT(L, R, n);
      L.List("Matrix Q(i, j) as Is Stored without Rearrangement Due to Pivoting.      Q Is the "
             "Orthogonal Matrix in Gram-schmidt Decomposition A=QR.");
      MATPRT(L, Q, m, n);
    }
  }
  // 4. Rank 0: no solution.
  if (res.Nrank == 0) {
    if (L.any_on()) {
      L.Pair(USING("%%% Abnormal 505  All the Norm of Column Vectors of A <##.######^^^^ Nrank=0",
                   {k.tiny}),
             USING("%%% Abnormal 505      All the Norm of Column Vectors of a Are Smaller than "
                   "##.######^^^^   Nrank = 0, Labn = 2_.",
                   {k.tiny}));
      L.Both("                  Parameter Refinement Is Terminated, and the Run Is Stopped.");
      L.List("Jacobian Matrix A.");
      MATPRT(L, A, m, n);
    }
    res.Labn = 2;
    return res;
  }
  // 5. Rank deficiency: go on with the leading Nrank columns.
  if (res.Nrank < n && (lv.plin > 0 || lv.flow >= 2) && L.any_on()) {
    L.Pair(USING("%%% Warning 507  Rank of the Jacobian Matrix A (Nrank=###) Is < Npin=###",
                 {res.Nrank, n}),
           USING("%%% Warning 507    Rank of the Jacobian Matrix A (Nrank = ####) Is Lower than "
                 "Npin=###",
                 {res.Nrank, n}));
    L.Both("               Rough Estimate of Condition Number Cond(A) >=" + rt::STR(res.Cond));
    if (lv.plin > 0)
      L.Both("       Calculation Continues with Gram-Schmidt Method as Before.");
  }
  // 6. Solve.
  for (int r = 1; r <= m; ++r) Yd(r) = Y(r);
  QRSOLVE(m, n, Q, R, Ip, Yd, res.Nrank, Xx);
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(Xx(i))) res.Labn = 3;
  // 7. Trace of the step.
  if (lv.plin == 2 || lv.pxx > 0) VECPRT(L, Xx, n, VecKind::del);
  // 8. Inverse and uncertainties.
  RINVCOV(0, n, res.Nrank, R, Ip, Q, Xsig);
  return res;
}

void GSQRPIV(const Constants& k, int m, int n, Matrix& Q, Matrix& R, IVec& Ip, FVec& Qnorm2,
             float& Cond, int& Nrank) {
  const float e = k.eps16;
  const float f = k.eps16sq;
  for (int i = 1; i <= n; ++i) Ip(i) = static_cast<std::int16_t>(i);
  float h = 0.0f;
  std::vector<double> w(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    // 2.1 Remaining squared norms of the candidates.
    for (int j = i; j <= n; ++j) {
      const float* q = Q.col(Ip(j));
      double s = 0.0;
      for (int r = 0; r < m; ++r) s += static_cast<double>(q[r]) * q[r];
      w[j] = s;
    }
    int o = i;
    double t = w[i];
    h = 0.0f;
    if (i == 1) {
      for (int j = 1; j <= n; ++j) Qnorm2(j) = static_cast<float>(w[j]);
      for (int j = 2; j <= n; ++j)
        if (w[j] > t) {
          t = w[j];
          o = j;
        }
    } else {
      double best = 0.0;
      for (int j = i; j <= n; ++j) {
        const double ratio = Qnorm2(j) != 0.0f ? w[j] / Qnorm2(j) : 0.0;
        if (ratio > best) {
          best = ratio;
          o = j;
          t = w[j];
        }
      }
      h = static_cast<float>(best);
    }
    // 2.2 Bring the winner to position i.
    Qnorm2(o) = Qnorm2(i);
    Qnorm2(i) = i == 1 ? static_cast<float>(t) : h;
    std::swap(Ip(i), Ip(o));
    if (o != i)
      for (int j = 1; j < i; ++j) std::swap(R(j, i), R(j, o));
    // 2.3 / 2.4 Rank found.
    if (i >= 2 && h < f) {
      Nrank = i - 1;
      Cond = 1.0f / e;
      return;
    }
    if (i == 1 && t < static_cast<double>(k.tiny)) {
      Nrank = 0;
      Cond = 1.0f / k.tiny;
      return;
    }
    // 2.5 Normalise the pivot column.
    const int g = Ip(i);
    const float rii = static_cast<float>(std::sqrt(t));
    R(i, i) = rii;
    float* qg = Q.col(g);
    for (int r = 0; r < m; ++r) qg[r] = qg[r] / rii;
    // 2.6 Orthogonalise the later columns against it.
    for (int j = i + 1; j <= n; ++j) {
      float* qu = Q.col(Ip(j));
      double s = 0.0;
      for (int r = 0; r < m; ++r) s += static_cast<double>(qu[r]) * qg[r];
      const float rij = static_cast<float>(s);
      R(i, j) = rij;
      for (int r = 0; r < m; ++r) qu[r] = qu[r] - rij * qg[r];
    }
  }
  Nrank = n;
  Cond = n == 1 ? 1.0f : std::sqrt(1.0f / h);
}

void QRSOLVE(int m, int n, const Matrix& Q, const Matrix& R, const IVec& Ip, FVec& Yd, int Nrank,
             FVec& x) {
  float* yd = Yd.data();
  for (int i = 1; i <= Nrank; ++i) {
    const int e = Ip(i);
    const float* q = Q.col(e);
    double s = 0.0;
    for (int r = 0; r < m; ++r) s += static_cast<double>(q[r]) * yd[r];
    const float xe = static_cast<float>(s);
    x(e) = xe;
    for (int r = 0; r < m; ++r) yd[r] = yd[r] - xe * q[r];
  }
  if (Nrank >= 1) {
    x(Ip(Nrank)) = x(Ip(Nrank)) / R(Nrank, Nrank);
    for (int np = Nrank - 1; np >= 1; --np) {
      double s = 0.0;
      for (int i = np + 1; i <= Nrank; ++i) s += static_cast<double>(R(np, i)) * x(Ip(i));
      x(Ip(np)) = static_cast<float>((x(Ip(np)) - s) / R(np, np));
    }
  }
  for (int i = Nrank + 1; i <= n; ++i) x(Ip(i)) = 0.0f;
}

void RINVCOV(int mode, int n, int Nrank, Matrix& R, const IVec& Ip, Matrix& C, FVec& Xsig) {
  if (mode == 0) {
    for (int g = Nrank; g >= 1; --g) {
      const float rgg = 1.0f / R(g, g);
      R(g, g) = rgg;
      for (int p = Nrank; p >= g + 1; --p) {
        double s = 0.0;
        for (int t = g + 1; t <= p; ++t) s += static_cast<double>(R(g, t)) * R(t, p);
        R(g, p) = static_cast<float>(-s * rgg);
      }
    }
    for (int s = 1; s <= Nrank; ++s) {
      double v = 0.0;
      for (int h = s; h <= Nrank; ++h) v += static_cast<double>(R(s, h)) * R(s, h);
      Xsig(Ip(s)) = static_cast<float>(std::sqrt(v));
    }
    for (int i = Nrank + 1; i <= n; ++i) Xsig(Ip(i)) = 0.0f;
    return;
  }
  for (int s = 1; s <= Nrank; ++s) {
    for (int o = 1; o <= s; ++o) {
      double v = 0.0;
      for (int t = s; t <= Nrank; ++t) v += static_cast<double>(R(s, t)) * R(o, t);
      const int a = Ip(s), b = Ip(o);
      C(IMAX(a, b), IMIN(a, b)) = static_cast<float>(v);
    }
  }
  for (int s = 1; s <= Nrank; ++s) Xsig(Ip(s)) = std::sqrt(C(Ip(s), Ip(s)));
  for (int s = Nrank + 1; s <= n; ++s) {
    for (int o = 1; o <= s; ++o) {
      const int a = Ip(s), b = Ip(o);
      C(IMAX(a, b), IMIN(a, b)) = 0.0f;
    }
    Xsig(Ip(s)) = 0.0f;
  }
}

void COVSCAL(int n, Matrix& C, FVec& Xsig, float f) {
  const float f2 = f * f;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) C(i, j) = C(i, j) * f2;
    Xsig(i) = Xsig(i) * f;
  }
}

void SIGCALD(int Ndata, int Nrank, const Matrix& Dfin, const IVec& col, const Matrix& Rinv,
             const IVec& Ip, FVec& Yd) {
  std::vector<const float*> dcol(static_cast<std::size_t>(Nrank) + 1);
  for (int k = 1; k <= Nrank; ++k) dcol[k] = Dfin.col(col(Ip(k)));
  for (int i = 0; i < Ndata; ++i) {
    double outer = 0.0;
    for (int j = 1; j <= Nrank; ++j) {
      double inner = 0.0;
      for (int k = 1; k <= j; ++k) inner += static_cast<double>(dcol[k][i]) * Rinv(k, j);
      outer += inner * inner;
    }
    Yd(i + 1) = static_cast<float>(std::sqrt(outer));
  }
}

// ---------------------------------------------------------------- statistics

int RESCHK(const Constants& k, int Ndata, const FVec& Res, const FVec& Fobs, const FVec& F) {
  int bad = 0;
  for (int i = 1; i <= Ndata; ++i) {
    const float r = Res(i), fo = Fobs(i), fc = F(i);
    if (!std::isfinite(r) || !std::isfinite(fc)) {
      ++bad;
      continue;
    }
    const float lim = k.eps16 * FMAX3(std::fabs(fo), std::fabs(fc), k.tiny);
    if (std::fabs(r - (fo - fc)) > lim) ++bad;
  }
  return bad;
}

void SORTDSC(FVec& v, int n) {
  for (int i = 2; i <= n; ++i) {
    const float x = v(i);
    int j = i;
    while (j > 1 && v(j - 1) < x) {
      v(j) = v(j - 1);
      --j;
    }
    v(j) = x;
  }
}

float MEDRES(int n, const FVec& v, const FVec& w) {
  FVec a(n > 0 ? n : 1);
  int k = 0;
  for (int i = 1; i <= n; ++i)
    if (w(i) != 0.0f) a(++k) = std::fabs(v(i) * w(i));
  if (k == 0) return 0.0f;
  SORTDSC(a, k);
  if (k % 2 == 1) return a((k + 1) / 2);
  return (a(k / 2) + a(k / 2 + 1)) * 0.5f;
}

// ---------------------------------------------------------------- eigen-analysis

void TRIDIAG(int n, Matrix& V, FVec& d, FVec& e) {
  // Householder reduction of the lower triangle, last row first; row i is
  // scaled by the sum of the absolute values of its elements left of the
  // diagonal.
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    double h = 0.0;
    if (l > 1) {
      double scale = 0.0;
      for (int k = 1; k <= l; ++k) scale += std::fabs(V(i, k));
      if (scale == 0.0) {
        e(i) = V(i, l);
      } else {
        for (int k = 1; k <= l; ++k) {
          V(i, k) = static_cast<float>(V(i, k) / scale);
          h += static_cast<double>(V(i, k)) * V(i, k);
        }
        double f = V(i, l);
        double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
        e(i) = static_cast<float>(scale * g);
        h -= f * g;
        V(i, l) = static_cast<float>(f - g);
        f = 0.0;
        for (int j = 1; j <= l; ++j) {
          V(j, i) = static_cast<float>(V(i, j) / h);
          double s = 0.0;
          for (int k = 1; k <= j; ++k) s += static_cast<double>(V(j, k)) * V(i, k);
          for (int k = j + 1; k <= l; ++k) s += static_cast<double>(V(k, j)) * V(i, k);
          e(j) = static_cast<float>(s / h);
          f += static_cast<double>(e(j)) * V(i, j);
        }
        const double hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          const double fj = V(i, j);
          const double gj = e(j) - hh * fj;
          e(j) = static_cast<float>(gj);
          for (int k = 1; k <= j; ++k)
            V(j, k) = static_cast<float>(V(j, k) - (fj * e(k) + gj * V(i, k)));
        }
      }
    } else {
      e(i) = V(i, l);
    }
    d(i) = static_cast<float>(h);
  }
  d(1) = 0.0f;
  e(1) = 0.0f;
  // Accumulate the transformations.
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    if (d(i) != 0.0f) {
      for (int j = 1; j <= l; ++j) {
        double g = 0.0;
        for (int k = 1; k <= l; ++k) g += static_cast<double>(V(i, k)) * V(k, j);
        for (int k = 1; k <= l; ++k) V(k, j) = static_cast<float>(V(k, j) - g * V(k, i));
      }
    }
    d(i) = V(i, i);
    V(i, i) = 1.0f;
    for (int j = 1; j <= l; ++j) {
      V(j, i) = 0.0f;
      V(i, j) = 0.0f;
    }
  }
}

int EIGQL(const Constants& k, int n, FVec& d, FVec& e, Matrix& V) {
  for (int i = 2; i <= n; ++i) e(i - 1) = e(i);
  e(n) = 0.0f;
  int fail = 0;
  for (int l = 1; l <= n && fail == 0; ++l) {
    int iter = 0;
    int m;
    do {
      for (m = l; m <= n - 1; ++m) {
        const float dd = std::fabs(d(m)) + std::fabs(d(m + 1));
        if (std::fabs(e(m)) <= k.eps * dd) break;
      }
      if (m != l) {
        if (iter++ == 30) {
          fail = l;
          break;
        }
        float g = (d(l + 1) - d(l)) / (2.0f * e(l));
        float r = static_cast<float>(std::hypot(static_cast<double>(g), 1.0));
        // The shift's denominator takes the sign of g, + when g is 0.
        g = d(m) - d(l) + e(l) / (g + (g >= 0.0f ? std::fabs(r) : -std::fabs(r)));
        float s = 1.0f, c = 1.0f, p = 0.0f;
        int i;
        for (i = m - 1; i >= l; --i) {
          float f = s * e(i);
          const float b = c * e(i);
          r = static_cast<float>(std::hypot(static_cast<double>(f), static_cast<double>(g)));
          e(i + 1) = r;
          if (r == 0.0f) {
            d(i + 1) -= p;
            e(m) = 0.0f;
            break;
          }
          s = f / r;
          c = g / r;
          g = d(i + 1) - p;
          r = (d(i) - g) * s + 2.0f * c * b;
          p = s * r;
          d(i + 1) = g + p;
          g = c * r - b;
          float* vi = V.col(i);
          float* vi1 = V.col(i + 1);
          for (int q = 0; q < n; ++q) {
            f = vi1[q];
            vi1[q] = s * vi[q] + c * f;
            vi[q] = c * vi[q] - s * f;
          }
        }
        if (r == 0.0f && i >= l) continue;
        d(l) -= p;
        e(l) = g;
        e(m) = 0.0f;
      }
    } while (m != l);
  }
  // Selection sort into descending order, the vectors going with their values.
  for (int i = 1; i < n; ++i) {
    int kmax = i;
    for (int j = i + 1; j <= n; ++j)
      if (d(j) > d(kmax)) kmax = j;
    if (kmax != i) {
      std::swap(d(i), d(kmax));
      float* a = V.col(i);
      float* b = V.col(kmax);
      for (int q = 0; q < n; ++q) std::swap(a[q], b[q]);
    }
  }
  return fail;
}

int EIGSYM(int n, const Matrix& C, FVec& d, Matrix& V) {
  if (n <= 0) return 0;
  if (n == 1) {
    d(1) = C(1, 1);
    V(1, 1) = 1.0f;
    return 0;
  }
  if (n == 2) {
    // One plane rotation: theta = atan2(2 c21, c11 - c22) / 2 puts the larger
    // eigenvalue first for either ordering of the diagonal, for equal
    // diagonals and for a diagonal matrix alike.
    const double a = C(1, 1), b = C(2, 1), c22 = C(2, 2);
    const double th = 0.5 * std::atan2(2.0 * b, a - c22);
    const double c = std::cos(th), s = std::sin(th);
    d(1) = static_cast<float>(a * c * c + 2.0 * b * c * s + c22 * s * s);
    d(2) = static_cast<float>(a * s * s - 2.0 * b * c * s + c22 * c * c);
    V(1, 1) = static_cast<float>(c);
    V(2, 1) = static_cast<float>(s);
    V(1, 2) = static_cast<float>(-s);
    V(2, 2) = static_cast<float>(c);
    return 0;
  }
  for (int j = 1; j <= n; ++j)
    for (int i = j; i <= n; ++i) {
      V(i, j) = C(i, j);
      V(j, i) = C(i, j);
    }
  FVec e(n);
  Constants k;
  k.Set();
  TRIDIAG(n, V, d, e);
  return EIGQL(k, n, d, e, V);
}

}  // namespace lsq::detail
