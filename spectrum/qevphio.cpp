// QEVPHIO: Savitzky-Golay smoothing, resampling, the peak sort, the choice
// rules and application of the correction tables, the transform window and
// the automatic k range.
#include "spectrum/qevphio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "library/numeric.h"
#include "runtime/bytes.h"
#include "runtime/error.h"
#include "runtime/numtext.h"
#include "runtime/strings.h"
#include "spectrum/qevtext.h"
#include "spectrum/spline.h"

namespace spectrum {

namespace {

constexpr float kPi = 3.1415927f;

// A 12-character choice field as text to compare: zero bytes read as blanks,
// cut or padded to 12.
std::string Name12(std::string_view name) {
  std::string s(name.substr(0, 12));
  for (char& c : s)
    if (c == '\0') c = ' ';
  s.resize(12, ' ');
  return s;
}

bool Is(std::string_view name, const char* table) { return Name12(name) == table; }

bool HasKPower(std::string_view name) { return name.find("*k") != std::string_view::npos; }

// Atomic number of the scatterer field when it holds an element (the field
// is then normalised in place), else 0.  The field keeps its width.
std::int16_t ScattererZ(std::string& scat) {
  if (IsKWeight(scat)) return 0;
  std::string sym = scat;
  const std::int16_t z = lib::ATOMICNO(sym);
  if (z > 0) SetField(scat, sym);
  return z;
}

}  // namespace

// ---------------------------------------------------------------------------
// Savitzky-Golay smoothing

std::size_t SgMatrix::check(int i, int j) const {
  if (i < -m_ || i > 0 || j < -m_ || j > m_) throw rt::RuntimeError(9, "SgMatrix");
  return static_cast<std::size_t>((i + m_) * (2 * m_ + 1) + (j + m_));
}

void SGCOEF(SgMatrix& C, std::int16_t m) {
  if (C.half_width() != m) C.redim(m);
  // All in 32-bit integers; h divides exactly.
  const std::int32_t b = m * (m + 1);
  const std::int32_t d = (2 * m - 1) * (2 * m + 3);
  const std::int32_t f = 3 * b - 1;
  const std::int32_t h = (2 * m + 1) * b * d / 3;
  for (std::int32_t j = 0; j <= m; ++j) {
    const float w = static_cast<float>(static_cast<double>(b * (f - 5 * j * j)) / h);
    C(0, j) = w;
    C(0, -j) = w;
  }
  for (std::int32_t i = -1; i >= -m; --i) {
    for (std::int32_t j = -m; j <= m; ++j) {
      const std::int32_t num = i * (5 * i * (3 * j * j - b) + j * d) + b * (f - 5 * j * j);
      C(i, j) = static_cast<float>(static_cast<double>(num) / h);
    }
  }
}

namespace {

// Four floats, loaded and stored with no alignment asked of the array.
typedef float F4 __attribute__((vector_size(16)));
inline F4 Load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store4(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

void SGSMOOTH(const rt::Array<float>& a, rt::Array<float>& b, std::int16_t n, const SgMatrix& C,
              std::int16_t m, std::int16_t& counter) {
  constexpr int kMaxHalfWidth = 63;
  if (m < 1 || m > kMaxHalfWidth || n < 2 * m + 1 || C.half_width() != m)
    throw rt::RuntimeError(5, "SGSMOOTH");
  if (counter >= 0) ++counter;
  // Index checks once for the whole range, then raw storage: A[i - 1] is
  // a(i), B[i - 1] is b(i); C's rows are in range, its width being m.
  (void)a(n), (void)b(n);
  const float* A = &a(1);
  float* B = &b(1);
  const float* c0 = C.row(0) + m;  // C(0, j) = c0[j]
  F4 centre[kMaxHalfWidth + 1];
  for (int j = 0; j <= m; ++j) centre[j] = F4{c0[j], c0[j], c0[j], c0[j]};
  // Interior: each symmetric pair folded into one multiply-add; eight, then
  // four points at a time, each point's sum still taken in the order of j
  // (four at a time only, should b be a itself: the points read after each
  // store as they always were).
  int i = m + 1;
  for (; &a != &b && i + 7 <= n - m; i += 8) {
    const float* c = A + (i - 1);
    F4 s0 = Load4(c) * centre[0];
    F4 s1 = Load4(c + 4) * centre[0];
    for (int j = 1; j <= m; ++j) {
      s0 += (Load4(c - j) + Load4(c + j)) * centre[j];
      s1 += (Load4(c + 4 - j) + Load4(c + 4 + j)) * centre[j];
    }
    Store4(B + (i - 1), s0);
    Store4(B + (i + 3), s1);
  }
  for (; i + 3 <= n - m; i += 4) {
    const float* c = A + (i - 1);
    F4 s = Load4(c) * centre[0];
    for (int j = 1; j <= m; ++j) s += (Load4(c - j) + Load4(c + j)) * centre[j];
    Store4(B + (i - 1), s);
  }
  for (; i <= n - m; ++i) {
    const float* c = A + (i - 1);
    float s = c[0] * c0[0];
    for (int j = 1; j <= m; ++j) s += (c[-j] + c[j]) * c0[j];
    B[i - 1] = s;
  }
  // The first and last m points: the least-squares end rows, mirrored at the
  // end (row i - m - 1 of C, weights of offsets -m..m in order).
  const int w = 2 * m;
  for (int i = 1; i <= m; ++i) {
    const float* row = C.row(i - m - 1);
    float s = 0.0f;
    for (int j = 0; j <= w; ++j) s += row[j] * A[j];
    B[i - 1] = s;
    s = 0.0f;
    for (int j = 0; j <= w; ++j) s += row[j] * A[n - 1 - j];
    B[n - i] = s;
  }
}

namespace {

// Two doubles (the lanes of two grid points).
typedef double D2 __attribute__((vector_size(16)));

// The points the resampling reads: straight from storage when the whole
// range is inside both arrays, else through the arrays' index checks.
struct RawPoints {
  const float* x;  // x[i - x0] = x(i), y[i - y0] = y(i)
  const float* y;
  int x0, y0;
  float X(int i) const { return x[i - x0]; }
  float Y(int i) const { return y[i - y0]; }
};
struct CheckedPoints {
  const rt::Array<float>& x;
  const rt::Array<float>& y;
  float X(int i) const { return x(i); }
  float Y(int i) const { return y(i); }
};

// The constant term of the least-squares quadratic in dx = x - xg through
// the five points xs(0..4), ys(0..4).  V is a double, or two doubles side by
// side for two grid points (each lane the same operations in the same order).
template <class V, class Xs, class Ys>
V Quadratic(const Xs& xs, const Ys& ys, V xg) {
  V S1{}, S2{}, S3{}, S4{}, Y0{}, Y1{}, Y2{};
  for (int kk = 0; kk <= 4; ++kk) {
    const V dx = xs(kk) - xg;
    const V yy = ys(kk);
    const V dx2 = dx * dx;
    S1 += dx;
    S2 += dx2;
    S3 += dx2 * dx;
    S4 += dx2 * dx2;
    Y0 += yy;
    Y1 += yy * dx;
    Y2 += yy * dx2;
  }
  const V A = S1 * S3 - S2 * S2;
  const V B = S1 * S4 - S2 * S3;
  const V D = S2 * S4 - S3 * S3;
  return (Y2 * A - Y1 * B + Y0 * D) /
         ((5.0 * S2 - S1 * S1) * S4 - (5.0 * S3 - S1 * S2) * S3 + S2 * A);
}

// The fit of one grid point xg on the window from w.
template <class P>
double QuadraticAt(const P& p, int w, double xg) {
  return Quadratic([&](int kk) { return static_cast<double>(p.X(w + kk)); },
                   [&](int kk) { return static_cast<double>(p.Y(w + kk)); }, xg);
}

// The fits of two grid points, on the windows from w0 and w1.
D2 QuadraticAt2(const RawPoints& p, int w0, int w1, D2 xg) {
  return Quadratic(
      [&](int kk) { return D2{static_cast<double>(p.X(w0 + kk)), static_cast<double>(p.X(w1 + kk))}; },
      [&](int kk) { return D2{static_cast<double>(p.Y(w0 + kk)), static_cast<double>(p.Y(w1 + kk))}; }, xg);
}

// The grid points one after the other (Pairs false) or two at a time.
template <bool Pairs, class P>
void ResampleWith(const P& p, std::int16_t i1, std::int16_t i2, rt::Array<float>& gx,
                  rt::Array<float>& gy, float start, float step, std::int16_t count) {
  // The grid in whole units of 1e-5.
  const long S = rt::CInt(start * 100000.0f);
  const long T = rt::CInt(step * 100000.0f);
  const int last_window = i2 - 5;
  auto limit = [&](int w) -> float {
    if (w == last_window) return start + (static_cast<float>(count) - 0.5f) * step;
    return (p.X(w) + p.X(w + 5)) / 2.0f;
  };
  auto grid = [&](int n) { return static_cast<double>(S + static_cast<long>(n - 1) * T) / 100000.0; };
  int w = i1;
  float produced = 0.0f;  // the grid abscissa produced last
  int n = 1;
  if constexpr (Pairs) {
    for (; n + 1 <= count; n += 2) {
      const double xg0 = grid(n), xg1 = grid(n + 1);
      if (n > 1)
        while (w < last_window && limit(w) < produced) ++w;
      const int w0 = w;
      produced = static_cast<float>(xg0);
      while (w < last_window && limit(w) < produced) ++w;
      const int w1 = w;
      produced = static_cast<float>(xg1);
      const D2 v = QuadraticAt2(p, w0, w1, D2{xg0, xg1});
      gy(n) = static_cast<float>(v[0]);
      gx(n) = static_cast<float>(xg0);
      gy(n + 1) = static_cast<float>(v[1]);
      gx(n + 1) = static_cast<float>(xg1);
    }
  }
  for (; n <= count; ++n) {
    const double xg = grid(n);
    if (n > 1)
      while (w < last_window && limit(w) < produced) ++w;
    gy(n) = static_cast<float>(QuadraticAt(p, w, xg));
    gx(n) = static_cast<float>(xg);
    produced = gx(n);
  }
}

}  // namespace

void RESAMPLE(const rt::Array<float>& x, const rt::Array<float>& y, std::int16_t i1,
              std::int16_t i2, rt::Array<float>& gx, rt::Array<float>& gy, float start, float step,
              std::int16_t count) {
  if (i2 - i1 + 1 < 6 || count < 1) return;
  // The windows read x(i1..i2 - 1) and y(i1..i2 - 1) at most, and which of
  // them depends on the data: inside both arrays, every read is in range;
  // else each read is checked, in the order of the grid, so that an index
  // out of range is met where it always was.  Two grid points a pass read
  // the second's points before the first's values are stored: one at a time
  // when the grid or the values are written into x or y.
  if (x.contains(i1) && x.contains(i2 - 1) && y.contains(i1) && y.contains(i2 - 1)) {
    const RawPoints p{x.data(), y.data(), x.lbound(), y.lbound()};
    if (&gx != &x && &gx != &y && &gy != &x && &gy != &y)
      ResampleWith<true>(p, i1, i2, gx, gy, start, step, count);
    else
      ResampleWith<false>(p, i1, i2, gx, gy, start, step, count);
  } else {
    ResampleWith<false>(CheckedPoints{x, y}, i1, i2, gx, gy, start, step, count);
  }
}

void SORTPAIRS(rt::Array<float>& a, rt::Array<float>& b, std::int16_t first, std::int16_t n) {
  // Exchange sort with a step back after every exchange (stable, descending).
  int i = first;
  while (i < n) {
    if (a(i) < a(i + 1)) {
      std::swap(a(i), a(i + 1));
      std::swap(b(i), b(i + 1));
      if (i > first) {
        --i;
        continue;
      }
    }
    ++i;
  }
}

std::string FMTNUM(float x, std::int16_t w) {
  const std::string t = rt::STR(x);
  if (w > 0) {
    const std::string s = std::string(static_cast<std::size_t>(w), ' ') + t;
    return s.substr(s.size() - static_cast<std::size_t>(w));
  }
  if (w < 0) return (t + std::string(static_cast<std::size_t>(-w), ' ')).substr(0, static_cast<std::size_t>(-w));
  return {};
}

// ---------------------------------------------------------------------------
// Correction tables

namespace {
struct TableInfo {
  const char* name;
  TableKind kind;
  const char* id;
};
constexpr TableInfo kTables[] = {
    {table::kAbsHS0, TableKind::kAbsorberPhase, "to s-wave by Herman-Skillman"},
    {table::kAbsHS1, TableKind::kAbsorberPhase, "s-shell Excitation by Herman-Skillman"},
    {table::kAbsHS2, TableKind::kAbsorberPhase, "to d-wave by Herman-Skillman"},
    {table::kAbsCR1, TableKind::kAbsorberPhase, "s-shell Excitation by Clementi-Roetti"},
    {table::kSctHS, TableKind::kScattererPhase, "Phase Shift by Herman-Skillman"},
    {table::kSctCR, TableKind::kScattererPhase, "Phase Shift by Clementi-Roetti"},
    {table::kAmpHS, TableKind::kAmplitude, "Amplitude by Herman-Skillman"},
    {table::kAmpCR, TableKind::kAmplitude, "Amplitude by Clementi-Roetti"},
    {table::kSwK25Sph, TableKind::kScattererPhase,
     "Scattering Phase Shift for s-shell Excitation by Curved Wave Formalism, r= 2.5"},
    {table::kSwK40Sph, TableKind::kScattererPhase,
     "Scattering Phase Shift for s-shell Excitation by Curved Wave Formalism, r= 4.0"},
    {table::kSwL25Sph, TableKind::kScattererPhase,
     "Scattering Phase Shift for p-shell Excitation by Curved Wave Formalism, r= 2.5"},
    {table::kSwL40Sph, TableKind::kScattererPhase,
     "Scattering Phase Shift for p-shell Excitation by Curved Wave Formalism, r= 4.0"},
    {table::kSwK25Amp, TableKind::kAmplitude,
     "Amplitude for s-shell Excitation by Curved Wave Formalism, r= 2.5"},
    {table::kSwK40Amp, TableKind::kAmplitude,
     "Amplitude for s-shell Excitation by Curved Wave Formalism, r= 4.0"},
    {table::kSwL25Amp, TableKind::kAmplitude,
     "Amplitude for p-shell Excitation by Curved Wave Formalism, r= 2.5"},
    {table::kSwL40Amp, TableKind::kAmplitude,
     "Amplitude for p-shell Excitation by Curved Wave Formalism, r= 4.0"},
};

const TableInfo* Find(std::string_view name) {
  const std::string n = Name12(name);
  for (const TableInfo& t : kTables)
    if (n == t.name) return &t;
  return nullptr;
}
}  // namespace

TableKind TableKindOf(std::string_view name) {
  const TableInfo* t = Find(name);
  return t ? t->kind : TableKind::kNone;
}

std::string TableIdText(std::string_view name) {
  const TableInfo* t = Find(name);
  return t ? t->id : "";
}

std::string CurvedWaveOfEdge(std::string_view name, std::int16_t isKL1) {
  // The curved-wave tables by kind (phase, amplitude) and r (2.5, 4.0):
  // the K and L1 table, then the L2 and L3 one.
  static constexpr const char* kFamilies[][2] = {
      {table::kSwK25Sph, table::kSwL25Sph},
      {table::kSwK40Sph, table::kSwL40Sph},
      {table::kSwK25Amp, table::kSwL25Amp},
      {table::kSwK40Amp, table::kSwL40Amp},
  };
  for (const auto& f : kFamilies)
    if (Is(name, f[0]) || Is(name, f[1])) return isKL1 != 0 ? f[0] : f[1];
  return std::string(name);
}

bool IsKWeight(std::string_view scatterer) {
  const unsigned char c = scatterer.empty() ? 0 : static_cast<unsigned char>(scatterer[0]);
  return c <= static_cast<unsigned char>('9');
}

std::string ABSPHDEF(std::string_view name, std::int16_t z, std::int16_t isKL1, std::string& scat,
                     std::int16_t flag) {
  if (flag != 0) {
    if (IsBlankField(name)) return "";
    if (isKL1 != 0) {
      if (z >= 12 && z <= 52) return Is(name, table::kAbsCR1) ? table::kAbsCR1 : table::kAbsHS1;
      if ((z >= 6 && z <= 11) || (z >= 53 && z <= 82)) return table::kAbsHS1;
      return "";
    }
    if (z >= 14 && z <= 82) return Is(name, table::kAbsHS0) ? table::kAbsHS0 : table::kAbsHS2;
    return "";
  }
  if (ScattererZ(scat) == 0) return "";
  if (isKL1 != 0) return z >= 6 && z <= 82 ? table::kAbsHS1 : "";
  return z >= 14 && z <= 82 ? table::kAbsHS2 : "";
}

std::string SCTPHDEF(std::string_view name, std::string& scat, std::int16_t isKL1,
                     std::int16_t flag) {
  const std::int16_t z = ScattererZ(scat);
  const char* sw25 = isKL1 != 0 ? table::kSwK25Sph : table::kSwL25Sph;
  const char* sw40 = isKL1 != 0 ? table::kSwK40Sph : table::kSwL40Sph;
  if (flag != 0) {
    if (IsBlankField(name) || IsKWeight(scat)) return "";
    // A curved-wave table chosen at another edge is the same table of this one.
    const std::string n = CurvedWaveOfEdge(name, isKL1);
    if (z >= 14 && z <= 35) return n;
    if (z >= 6 && z <= 13) return Is(n, table::kSctHS) ? table::kSctCR : n;
    if (z >= 36 && z <= 82) return Is(n, table::kSctCR) ? table::kSctHS : n;
    if (z == 5 || (z >= 83 && z <= 98)) return Is(n, sw40) ? sw40 : sw25;
    return "";
  }
  return z >= 5 && z <= 98 ? sw25 : "";
}

std::string AMPDEF(std::string_view name, std::string& scat, std::int16_t isKL1,
                   std::int16_t flag) {
  const std::int16_t z = ScattererZ(scat);
  const char* sw25 = isKL1 != 0 ? table::kSwK25Amp : table::kSwL25Amp;
  const char* sw40 = isKL1 != 0 ? table::kSwK40Amp : table::kSwL40Amp;
  const bool kpow_or_blank = HasKPower(name) || IsBlankField(name);
  // A typed k weight: a digit 0-4 (a blank or signed field is none).
  const bool kweight = !scat.empty() && scat[0] >= '0' && scat[0] <= '9' && rt::Val(scat) < 5.0;
  if (flag != 0) {
    if (kpow_or_blank) return std::string(name);
    if (kweight) return "*k" + scat;
    const std::string n = CurvedWaveOfEdge(name, isKL1);
    if (z >= 14 && z <= 35) return n;
    if (z >= 6 && z <= 13) return Is(n, table::kAmpHS) ? table::kAmpCR : n;
    if (z >= 36 && z <= 82) return Is(n, table::kAmpCR) ? table::kAmpHS : n;
    if (z == 5 || (z >= 83 && z <= 98)) return Is(n, sw40) ? sw40 : sw25;
    return "";
  }
  // The default: the curved-wave table for an element, the typed k weight
  // for a digit (whatever the amplitude field held before).
  if (z >= 5 && z <= 98) return sw25;
  if (kweight) return "*k" + scat;
  if (kpow_or_blank) return std::string(name);
  return "";
}

std::string TypedAmplitude(std::string_view amplitude, std::string_view scat_before,
                           std::string_view scat_typed) {
  const char d = scat_typed.empty() ? ' ' : scat_typed[0];
  if (d < '0' || d > '4' || Name12(scat_typed).substr(0, 2) == Name12(scat_before).substr(0, 2))
    return std::string(amplitude);
  return "*k" + std::string(1, d);
}

std::string TABDESC(std::string_view name) {
  if (Is(name, table::kAbsHS0)) return text::kDescHS0;
  if (Is(name, table::kAbsHS1)) return text::kDescHS1;
  if (Is(name, table::kAbsHS2)) return text::kDescHS2;
  if (Is(name, table::kAbsCR1)) return text::kDescCR1;
  if (Is(name, table::kSwK25Amp) || Is(name, table::kSwK25Sph)) return text::kDescSWK25;
  if (Is(name, table::kSwK40Amp) || Is(name, table::kSwK40Sph)) return text::kDescSWK40;
  if (Is(name, table::kSwL25Amp) || Is(name, table::kSwL25Sph)) return text::kDescSWL25;
  if (Is(name, table::kSwL40Amp) || Is(name, table::kSwL40Sph)) return text::kDescSWL40;
  if (Is(name, table::kSctHS) || Is(name, table::kAmpHS)) return text::kDescPlaneHS;
  if (Is(name, table::kSctCR) || Is(name, table::kAmpCR)) return text::kDescPlaneCR;
  if (const std::size_t p = name.find("*k"); p != std::string_view::npos)
    return std::string(text::kDescKPowA) + std::string(name.substr(p + 2, 1)) + text::kDescKPowB;
  if (IsBlankField(name)) return text::kDescNone;
  return std::string(name);
}

// ---------------------------------------------------------------------------
// PHAMPCORR

namespace {

std::string DiskName(std::string_view field) {
  std::string s = Name12(field);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Makes sure the slot holds the table of field for the element symbol;
// reads it when the file or the element has changed.
PhAmpResult Ensure(std::string& field, std::string& symbol, TableKind kind, int capacity,
                   PhAmpTables::Slot& slot, PhAmpTables& tables, const TableLoader& load) {
  if (!IsBlankField(field) && TableKindOf(field) != kind) SetField(field, "");
  const std::string key = field + symbol;
  if (key == slot.key) return {};
  slot.key.clear();
  slot.n = 0;
  slot.k.redim(kTableReadPoints);
  slot.v.redim(kTableReadPoints);
  if (!IsBlankField(field)) {
    std::string sym = symbol;
    const std::int16_t n = load(DiskName(field), TableIdText(field), sym, slot.k, slot.v);
    ++tables.reads;
    SetField(symbol, sym);
    bool ok = n >= 2 && n <= capacity;
    for (int i = 2; ok && i <= n; ++i) ok = slot.k(i) > slot.k(i - 1);
    if (!ok) return {PhAmpStatus::kBadTable, DiskName(field)};
    if (kind == TableKind::kAmplitude)
      for (int i = 1; i <= n; ++i)
        if (!(slot.v(i) > 0.0f) || !std::isfinite(slot.v(i)))
          return {PhAmpStatus::kAmpNotPositive, DiskName(field)};
    slot.n = n;
  }
  slot.key = field + symbol;
  return {};
}

// w(ip..iq) := the natural spline through the table of slot at k(ip..iq),
// held at the table's end values outside its k range: a spline extended
// past its end knots follows the cubic of the end interval and soon leaves
// anything the table says (amplitudes below k = 2 turn negative for many
// elements), while the end value is what the table last knew.
void TableAt(const PhAmpTables::Slot& slot, const rt::Array<float>& k, rt::Array<float>& w,
             std::int16_t ip, std::int16_t iq) {
  const float lo = slot.k(1), hi = slot.k(slot.n);
  rt::Array<float> kq(ip, iq);
  for (int i = ip; i <= iq; ++i) kq(i) = std::clamp(k(i), lo, hi);
  SPLINE(slot.k, slot.v, slot.n, kq, w, ip, iq, kSplineCurvature, 0.0f, 0.0f);
}

}  // namespace

PhAmpResult PHAMPCORR(FTHDR& fthdr, PhAmpTables& tables, const TableLoader& load,
                      const rt::Array<float>& k, rt::Array<float>& phase, rt::Array<float>& y,
                      std::int16_t ip, std::int16_t iq) {
  if (iq < ip) return {};
  rt::Array<float> w(ip, iq);
  const bool kl1 = fthdr.edge == "K " || fthdr.edge == "L1";

  // Absorber phase, minus pi for the s-shell edges (also without a table).
  PhAmpResult r = Ensure(fthdr.abs_phase, fthdr.absorber, TableKind::kAbsorberPhase,
                         kAbsTablePoints, tables.absorber, tables, load);
  if (r.status != PhAmpStatus::kOk) return r;
  if (!IsBlankField(fthdr.abs_phase)) TableAt(tables.absorber, k, w, ip, iq);
  for (int i = ip; i <= iq; ++i) phase(i) = kl1 ? w(i) - kPi : w(i);

  // Scatterer phase.
  r = Ensure(fthdr.sct_phase, fthdr.scatterer, TableKind::kScattererPhase, kSctTablePoints,
             tables.scatterer, tables, load);
  if (r.status != PhAmpStatus::kOk) return r;
  if (!IsBlankField(fthdr.sct_phase)) {
    TableAt(tables.scatterer, k, w, ip, iq);
    for (int i = ip; i <= iq; ++i) phase(i) = phase(i) + w(i);
  }

  // Amplitude: a power of k, or k / F(k) of a table.
  if (IsBlankField(fthdr.amplitude)) return {};
  if (const std::size_t p = fthdr.amplitude.find("*k"); p != std::string::npos) {
    const char d = p + 2 < fthdr.amplitude.size() ? fthdr.amplitude[p + 2] : ' ';
    if (d >= '1' && d <= '4') {
      const int n = d - '0';
      for (int i = ip; i <= iq; ++i) {
        float kn = k(i);
        for (int j = 2; j <= n; ++j) kn *= k(i);
        y(i) = y(i) * kn;
      }
    }
    return {};
  }
  r = Ensure(fthdr.amplitude, fthdr.scatterer, TableKind::kAmplitude, kSctTablePoints,
             tables.amplitude, tables, load);
  if (r.status != PhAmpStatus::kOk || IsBlankField(fthdr.amplitude)) return r;
  TableAt(tables.amplitude, k, w, ip, iq);
  for (int i = ip; i <= iq; ++i)
    if (!(w(i) > 0.0f) || !std::isfinite(w(i)))
      return {PhAmpStatus::kAmpNotPositive, DiskName(fthdr.amplitude)};
  for (int i = ip; i <= iq; ++i) y(i) = y(i) * k(i) / w(i);
  return {};
}

// ---------------------------------------------------------------------------
// Transform range and window

float Round5(float v) {
  // A value whose 1e-5 units do not fit the grid's 32-bit count is no grid
  // value: left as it is, for the caller's range check to refuse.
  if (!(std::fabs(v) < kMaxGridValue)) return v;
  return static_cast<float>(static_cast<double>(rt::CInt(v * 100000.0f)) / 100000.0);
}

bool FTWINDOW(const rt::Array<float>& k, rt::Array<float>& y, float kmin, float kmax, float pct,
              std::int16_t& i1, std::int16_t& i2) {
  const std::int16_t a = lib::SEARCHP(k, kmin, i1, i2, +1);
  const std::int16_t b = lib::SEARCHP(k, kmax, i1, i2, -1);
  if (b - a + 1 < 2) return false;
  i1 = a;
  i2 = b;
  // Trapezoid weights, half cells to the range ends.
  const float w_first = (k(i1) + k(i1 + 1)) / 2.0f - kmin;
  const float w_last = kmax - (k(i2 - 1) + k(i2)) / 2.0f;
  for (int i = i1 + 1; i < i2; ++i) y(i) = y(i) * ((k(i + 1) - k(i - 1)) / 2.0f);
  y(i1) = y(i1) * w_first;
  y(i2) = y(i2) * w_last;
  // Hamming taper over pct / 2 % of the range at each end.
  if (pct > 0.0f) {
    const float w = (kmax - kmin) * pct / 200.0f;
    if (!(w > 0.0f)) return true;
    const float q = kPi / w;
    const std::int16_t jlo = lib::SEARCHP(k, kmin + w, i1, i2, +1);
    for (int i = i1; i <= jlo - 1; ++i)
      y(i) = y(i) * (0.54f - 0.46f * std::cos((k(i) - kmin) * q));
    const std::int16_t jhi = lib::SEARCHP(k, kmax - w, i1, i2, -1);
    for (int i = jhi + 1; i <= i2; ++i)
      y(i) = y(i) * (0.54f - 0.46f * std::cos((k(i) - kmax) * q));
  }
  return true;
}

AutoRange AUTOKRNG(const rt::Array<float>& k, const rt::Array<float>& y, std::int16_t ip,
                   std::int16_t iq, float step) {
  AutoRange out;
  const long g0 = static_cast<long>(-rt::Int(-static_cast<double>(k(ip) / step)));
  const long n = static_cast<long>(rt::Int(static_cast<double>(k(iq) / step))) - g0 + 1;
  if (iq - ip + 1 < 6 || n < 7 || n > 32767) {
    out.kmin = Round5(k(ip));
    out.kmax = Round5(k(iq));
    return out;
  }
  const auto np = static_cast<std::int16_t>(n);
  const float start = step * static_cast<float>(g0);
  rt::Array<float> kg(np), a(np), b(np);
  RESAMPLE(k, y, ip, iq, kg, a, start, step, np);
  SgMatrix C;
  SGCOEF(C, 3);
  std::int16_t silent = -1;
  for (int pass = 0; pass < 5; ++pass) {
    SGSMOOTH(a, b, np, C, 3, silent);
    SGSMOOTH(b, a, np, C, 3, silent);
  }
  // First zero crossing above 2.1 1/A: the grid point after it.
  out.kmin = kg(1);
  for (int i = lib::SEARCHP(kg, 2.1f, 1, np, -1) + 1; i <= np; ++i) {
    if (a(i - 1) * a(i) <= 0.0f) {
      out.kmin = kg(i);
      out.kmin_found = true;
      break;
    }
  }
  // Last zero crossing: the grid point before it.
  out.kmax = kg(np);
  for (int i = np - 1; i >= 1; --i) {
    if (a(i) * a(i + 1) <= 0.0f) {
      out.kmax = kg(i);
      out.kmax_found = true;
      break;
    }
  }
  if (!(out.kmax > out.kmin)) {  // one crossing only: the whole range
    out.kmin = kg(1);
    out.kmax = kg(np);
    out.kmin_found = out.kmax_found = false;
  }
  out.kmin = Round5(out.kmin);
  out.kmax = Round5(out.kmax);
  return out;
}

void FtRangeEntry(const rt::Array<float>& k, std::int16_t ip, std::int16_t iq, float step,
                  float& kmin, float& kmax) {
  if (kmin < k(ip) - step || kmin > k(iq)) kmin = 0.0f;
  if (kmax > k(iq) + step || kmax < k(ip)) kmax = 0.0f;
  if (kmin == 0.0f) kmin = Round5(k(ip));
  if (kmax <= kmin) kmax = Round5(k(iq));
}

// ---------------------------------------------------------------------------
// The FT file

void PrepareFtHeader(FTHDR& h) {
  SetField(h.title, "EXAFS Fourier Transform");
  h.crlf = "\r\n";
  h.crlf_eof = "\r\n\x1A";
}

long FtBytesNeeded(const FTHDR& h) {
  return static_cast<long>(FTHDR::kSize) + 8L * std::max<int>(h.nr, 0);
}

std::vector<std::uint8_t> FtImage(const FTHDR& h, const rt::Array<float>& re,
                                  const rt::Array<float>& im) {
  const int n = std::max<int>(h.nr, 0);
  std::vector<std::uint8_t> out(FTHDR::kSize + 8 * static_cast<std::size_t>(n));
  PutFthdr(out, h);
  for (int j = 1; j <= n; ++j) {
    const std::size_t off = FTHDR::kSize + 8 * static_cast<std::size_t>(j - 1);
    rt::PutF32(out, off, re(j));
    rt::PutF32(out, off + 4, im(j));
  }
  return out;
}

}  // namespace spectrum
