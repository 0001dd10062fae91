// NLLS2: the stateless kernels of the engine (weighted system, Marquardt
// scalars, pivoted Gram-Schmidt least squares, covariance, eigen-analysis,
// residual statistics), the small vector helpers and the listing printers.
// Everything works on the 1-based arrays of the engine; single precision
// storage, double-precision accumulation of every sum and scalar product.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lsq/matrix.h"
#include "lsq/nllsfit.h"
#include "runtime/array.h"

namespace lsq::detail {

using FVec = rt::Array<float>;
using IVec = rt::Array<std::int16_t>;
using SVec = rt::Array<std::string>;

// Numerical constants, all single precision, from eps = 2^-23.
struct Constants {
  float eps = 0x1p-23f;      // 1.1920929e-7
  float eps16 = 0x1p-19f;    // 16 eps, 1.9073486e-6
  float eps16sq = 0x1p-38f;  // (16 eps)^2, 3.6379788e-12
  float sqrteps = 0;         // 3.4526698e-4
  float tiny = 0;            // 2^-63, 1.0842022e-19
  void Set();
};

// ---------------------------------------------------------------- helpers
inline float FMAX(float a, float b) { return a > b ? a : b; }
inline float FMIN(float a, float b) { return a < b ? a : b; }
inline float FMAX3(float a, float b, float c) { return FMAX(FMAX(a, b), c); }
inline int IMAX(int a, int b) { return a > b ? a : b; }
inline int IMIN(int a, int b) { return a < b ? a : b; }
// |a| with the sign of b; 0 when b is 0.
float FSIGN(float a, float b);
double DSIGN(double a, double b);
void VCOPY(const FVec& a, FVec& b, int n);
void VADD(FVec& c, const FVec& a, const FVec& b, int n);
void VSCALE(const FVec& a, float s, FVec& b, int n);

// ---------------------------------------------------------------- listing
// The screen channel and the listing channel at the current line width.
// A channel whose output goes nowhere is never formatted for: callers test
// lst_on / scr_on (or any_on) before they build a line.
class Lister {
 public:
  Lister() = default;
  Lister(Io* io, int scr, int lst, int nchar);
  void SetWidth(int nchar) { nchar_ = nchar; }
  int nchar() const { return nchar_; }
  int scr() const { return scr_; }
  int lst() const { return lst_; }
  bool separate() const { return lst_ != scr_; }
  bool lst_on() const { return lst_on_; }
  bool scr_on() const { return scr_on_; }
  // Anything a message would reach.
  bool any_on() const { return lst_on_ || (separate() && scr_on_); }

  void List(std::string_view line) const;    // on the listing
  void Screen(std::string_view line) const;  // on the screen channel
  // MSGBOTH: the screen channel, then the listing when it is another channel.
  void Both(std::string_view line) const;
  // A message in two wordings: the short one on the screen channel, the long
  // one on the listing when that is another channel.
  void Pair(std::string_view on_screen, std::string_view on_listing) const;
  // Straight on the screen (not through a channel).
  void Show(std::string_view line) const;

 private:
  Io* io_ = nullptr;
  int scr_ = 0, lst_ = 0, nchar_ = 80;
  bool lst_on_ = false, scr_on_ = false;
};

// Vector kinds of VECPRT.
enum class VecKind { ext = 1, intl = 2, del = 3, Dd = 4 };

void PARINIT(const Lister& L, int Npara, int Npin, const SVec& Namex, const FVec& X0,
             const IVec& Lfix0, const FVec& Sigx0, const FVec& Stx0, const FVec& Tolx);
// Final parameter table; exttoin(j) is the internal index of external j (0 when
// fixed); undetermined(i) marks internal parameters beyond the rank.
void PARTAB(const Lister& L, int Npara, const SVec& Namex, const IVec& Lfix, const IVec& exttoin,
            const FVec& X0, const FVec& Xold, const FVec& Xx, const FVec& Xext, const FVec& Xsig,
            const FVec& Sigx0, const rt::Array<std::uint8_t>& undetermined);
void CYCTAB(const Lister& L, int Npin, const IVec& Intoex, const SVec& Namex, const FVec& Xold,
            const FVec& Xx, const FVec& X, const FVec& Xsig);
void NLRESLST(const Lister& L, bool with_sigcald, int Ndata, const SVec& Named, const FVec& Coord,
              const FVec& Fobs, const FVec& Fsig, const FVec& F, const FVec& Res,
              const FVec& Fsigi, const FVec& Fsie, const FVec& Yd);
// mode 3: values and residuals; 2: residuals; 1: values (in v).
void FRESPRT(const Lister& L, int mode, int Ndata, const FVec& F, const FVec& Res);
void VECPRT(const Lister& L, const FVec& v, int n, VecKind kind);
void VPRT(const Lister& L, const FVec& v, int n);
void MATPRT(const Lister& L, const Matrix& m, int rows, int cols);
void UTMPRT(const Lister& L, const Matrix& m, int n);
void LTMPRT(const Lister& L, const Matrix& m, int n);
void CORPRNT(const Lister& L, const Matrix& C, const FVec& Xsig, int n);

// ---------------------------------------------------------------- weighted system
// A(r, k) = Dfin(i, k) Fsie(i), Y(r) = Res(i) Fsie(i) for the points of
// nonzero weight; returns Nwe.
int WEIGHTA(int Ndata, int Npin, const Matrix& Dfin, const FVec& Fsie, const FVec& Res, Matrix& A,
            FVec& Y);
// Diagonal rows Nwe+1..Nwe+Npin cleared; binding weight and binding residual.
void BINDROW(int Nwe, int Npin, const IVec& Intoex, const IVec& Lfix, const FVec& X0,
             const FVec& Xext, const FVec& Sigx0, Matrix& A, FVec& Y, FVec& Dawa0);
// D(i) = sum A(r,i)^2 + Dawa0(i)^2 + 1; Awy(i) = sum A(r,i) Y(r) + Dawa0(i) Y(Nwe+i).
void DSCALE(int Nwe, int Npin, const Matrix& A, const FVec& Y, const FVec& Dawa0, FVec& Ad,
            FVec& Awy);
// A(Nwe+i, i) = sqrt(Dawa0(i)^2 + Alam D(i)).
void DIAGADD(int Nwe, int Npin, float Alam, const FVec& Dawa0, const FVec& Ad, Matrix& A);
// sum (Res(i) W(i))^2 over the points with W(i) != 0.
float WRSS(int Ndata, const FVec& Res, const FVec& W);
// sum ((X0(j) - Xext(j)) / Sigx0(j))^2 over the bound parameters.
float BINDPEN(int Npara, const IVec& Lfix, const FVec& X0, const FVec& Xext, const FVec& Sigx0);
// Pred = sum Xx(i) (Alam D(i) Xx(i) + Awy(i)).
float PREDRED(int Npin, const FVec& Xx, float Alam, const FVec& Ad, const FVec& Awy);
// Alamc = 1 / sum Xsig(i)^2 D(i).
float ALAMCRT(int Npin, const FVec& Xsig, const FVec& Ad);
// Convergence test after an accepted trial: 1 converged, 0 not.
int CONVTST(const Constants& k, float Rsse, float Rss0, float Tolf, float Tolaf, float Tolxa,
            int Nwe, int Nrank, int Npin, const FVec& Xx, const FVec& X, const FVec& Xsig);
// Column i of Dfin becomes column Intoex(i) (i = 1..Npin).
void JACCMPR(int Ndata, int Npin, const IVec& Intoex, Matrix& Dfin);

// ---------------------------------------------------------------- linear least squares
struct LlsLevels {
  int plin = 0;  // trace level of Lplin
  int pxx = 0;   // trace level of Lpxx
  int flow = 0;  // flow level
};
struct LlsResult {
  int Nrank = 0;
  float Cond = 0;
  int Labn = 0;  // 0 normal, 2 rank 0, 3 the matrix or the solution is not finite
};
// Solves A Xx ~ Y (m rows, n columns) by modified Gram-Schmidt with column
// pivoting; leaves Q, R^-1 in R (pivot order), Ip, Qnorm2, the residual in Yd
// and the row norms of R^-1 in Xsig.
LlsResult LinearLS(const Lister& L, const LlsLevels& lv, const Constants& k, const Matrix& A,
                   int m, int n, const FVec& Y, Matrix& Q, Matrix& R, IVec& Ip, FVec& Qnorm2,
                   FVec& Yd, FVec& Xx, FVec& Xsig);
void GSQRPIV(const Constants& k, int m, int n, Matrix& Q, Matrix& R, IVec& Ip, FVec& Qnorm2,
             float& Cond, int& Nrank);
void QRSOLVE(int m, int n, const Matrix& Q, const Matrix& R, const IVec& Ip, FVec& Yd, int Nrank,
             FVec& x);
// mode 0: R^-1 in place and Xsig; mode 1: covariance C (lower triangle,
// internal numbering) and Xsig from R^-1.
void RINVCOV(int mode, int n, int Nrank, Matrix& R, const IVec& Ip, Matrix& C, FVec& Xsig);
// Every stored C(i, j), j <= i, times f^2, every Xsig(i) times f.
void COVSCAL(int n, Matrix& C, FVec& Xsig, float f);
// Sigma(cald): Yd(i) = sqrt(sum_j (sum_{k<=j} J(i, Ip(k)) Rinv(k, j))^2) with
// J(i, p) = Dfin(i, col(p)).
void SIGCALD(int Ndata, int Nrank, const Matrix& Dfin, const IVec& col, const Matrix& Rinv,
             const IVec& Ip, FVec& Yd);

// ---------------------------------------------------------------- statistics
// Points whose residual is not Fobs - F (within 16 eps of the larger
// magnitude) or is not finite.
int RESCHK(const Constants& k, int Ndata, const FVec& Res, const FVec& Fobs, const FVec& F);
// Median of |v(i) w(i)| over the points with w(i) != 0; 0 when there are none.
float MEDRES(int n, const FVec& v, const FVec& w);
// Insertion sort into descending order.
void SORTDSC(FVec& v, int n);

// ---------------------------------------------------------------- eigen-analysis
// Eigenvalues (descending, in d) and eigenvectors (columns of V) of the
// symmetric n x n matrix whose lower triangle is in C.  Returns 0, or the
// index of an eigenvalue that did not converge in 30 iterations.
int EIGSYM(int n, const Matrix& C, FVec& d, Matrix& V);
// Householder reduction of the lower triangle of V (n x n, in place) with
// accumulated transformations: diagonal d, subdiagonal e(2..n).
void TRIDIAG(int n, Matrix& V, FVec& d, FVec& e);
// QL with implicit shifts on (d, e), eigenvectors accumulated into V; sorted
// descending.  Returns 0 or the failing index.
int EIGQL(const Constants& k, int n, FVec& d, FVec& e, Matrix& V);

}  // namespace lsq::detail
