// The shared numeric library (Savitzky-Golay weights and passes, resampling,
// the peak sort, number fields) and the correction, window and range kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "spectrum/qevphio.h"
#include "spectrum/qevtext.h"
#include "library/numeric.h"
#include "tests/spectrum/arrays.h"
#include "tests/spectrum/par_loader.h"
#include "tests/theory/par_text.h"

namespace {

using namespace spectrum;
using spectrum_test::Arr;
using spectrum_test::Fill;

// ---------------------------------------------------------------------------
// Savitzky-Golay

TEST(SgCoef, WeightsAreTheExactLeastSquaresRationals) {
  // The quadratic through 2m+1 equally spaced points, from its moments: with
  // n = 2m+1, S2 = sum j^2, S4 = sum j^4 and D = n S4 - S2^2 the value at
  // offset i weighs point j by ((S4 - S2 j^2 + (n j^2 - S2) i^2) S2 + i j D) / (D S2).
  for (int m = 1; m <= 25; ++m) {
    SgMatrix C;
    SGCOEF(C, static_cast<std::int16_t>(m));
    long long n = 2 * m + 1, S2 = 0, S4 = 0;
    for (long long j = -m; j <= m; ++j) {
      S2 += j * j;
      S4 += j * j * j * j;
    }
    const long long D = n * S4 - S2 * S2;
    for (long long i = -m; i <= 0; ++i) {
      for (long long j = -m; j <= m; ++j) {
        long long num = (S4 - S2 * j * j + (n * j * j - S2) * i * i) * S2 + i * j * D;
        long long den = D * S2;
        const long long g = std::gcd(num < 0 ? -num : num, den);
        num /= g;
        den /= g;
        ASSERT_EQ(C(static_cast<int>(i), static_cast<int>(j)),
                  static_cast<float>(static_cast<double>(num) / static_cast<double>(den)))
            << "m " << m << " row " << i << " point " << j;
      }
    }
  }
  SgMatrix C;
  SGCOEF(C, 2);
  const float first[] = {31, 9, -3, -5, 3}, centre[] = {-3, 12, 17, 12, -3};
  for (int j = -2; j <= 2; ++j) {
    EXPECT_FLOAT_EQ(C(-2, j), first[j + 2] / 35.0f);
    EXPECT_FLOAT_EQ(C(0, j), centre[j + 2] / 35.0f);
  }
  SGCOEF(C, 3);
  const float c7[] = {-2, 3, 6, 7, 6, 3, -2};
  for (int j = -3; j <= 3; ++j) EXPECT_FLOAT_EQ(C(0, j), c7[j + 3] / 21.0f);
}

TEST(SgSmooth, LeavesAnyQuadraticUnchangedAtEveryPoint) {
  for (int m : {2, 3, 5, 12, 25}) {
    const int n = 2 * m + 1 + 17;
    auto a = Fill(n, [](int i) { return 0.02 * i * i - 0.7 * i + 3.0; });
    rt::Array<float> b(n);
    SgMatrix C;
    SGCOEF(C, static_cast<std::int16_t>(m));
    std::int16_t counter = 0;
    SGSMOOTH(a, b, static_cast<std::int16_t>(n), C, static_cast<std::int16_t>(m), counter);
    EXPECT_EQ(counter, 1);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(b(i), a(i), 2e-4 * (1 + std::fabs(a(i)))) << m << " " << i;
  }
  // A silent pass does not count; a curve shorter than the window is refused.
  auto a = Fill(7, [](int i) { return i; });
  rt::Array<float> b(7);
  SgMatrix C;
  SGCOEF(C, 3);
  std::int16_t silent = -1;
  SGSMOOTH(a, b, 7, C, 3, silent);
  EXPECT_EQ(silent, -1);
  EXPECT_THROW(SGSMOOTH(a, b, 6, C, 3, silent), rt::RuntimeError);
}

TEST(SgSmooth, RemovesNoiseLikeTheLeastSquaresWindowItIs) {
  // Interior points: the centre value of a least-squares quadratic over the
  // window, computed here by a direct fit.
  std::mt19937 gen(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  const int n = 60, m = 4;
  auto a = Fill(n, [&](int) { return noise(gen); });
  rt::Array<float> b(n);
  SgMatrix C;
  SGCOEF(C, m);
  std::int16_t c = -1;
  SGSMOOTH(a, b, n, C, m, c);
  for (int i = 1; i <= n; ++i) {
    // Fit over the window (mirrored at the ends), value at the point's offset.
    const int centre = std::clamp(i, m + 1, n - m);
    double s[5] = {0}, t[3] = {0};
    for (int j = -m; j <= m; ++j) {
      const double y = a(centre + j);
      double p = 1;
      for (int e = 0; e <= 4; ++e, p *= j) s[e] += p;
      t[0] += y;
      t[1] += y * j;
      t[2] += y * j * j;
    }
    // Solve the 3x3 normal equations (odd moments vanish).
    const double D = s[0] * s[4] - s[2] * s[2];
    const double c0 = (s[4] * t[0] - s[2] * t[2]) / D, c1 = t[1] / s[2], c2 = (s[0] * t[2] - s[2] * t[0]) / D;
    const double off = i - centre;
    EXPECT_NEAR(b(i), c0 + c1 * off + c2 * off * off, 1e-5) << i;
  }
}

// ---------------------------------------------------------------------------
// RESAMPLE

TEST(Resample, QuadraticDataComeBackOnWholeUnitsOfTheGrid) {
  const int n = 80;
  auto x = Fill(n, [](int i) { return 1.0 + 0.031 * i + 0.0004 * i * i; });  // uneven
  auto q = [](double v) { return 0.3 * v * v - 1.2 * v + 0.5; };
  auto y = Fill(n, [&](int i) { return q(x(i)); });
  const int count = 70;
  rt::Array<float> gx(count), gy(count);
  RESAMPLE(x, y, 1, n, gx, gy, 1.000004f, 0.05f, count);
  for (int i = 1; i <= count; ++i) {
    EXPECT_EQ(gx(i), static_cast<float>((100000.0 + 5000.0 * (i - 1)) / 100000.0)) << i;
    EXPECT_NEAR(gy(i), q(gx(i)), 2e-5 * (1 + std::fabs(q(gx(i))))) << i;
  }
  EXPECT_EQ(gx(1), 1.0f);
}

TEST(Resample, EachGridPointComesFromAWindowAroundIt) {
  // A curve that no single quadratic follows: only nearby windows give it.
  const int n = 200;
  auto x = Fill(n, [](int i) { return 0.5 + 0.06 * i + 0.01 * std::sin(0.3 * i); });
  auto y = Fill(n, [&](int i) { return std::sin(3.0 * x(i)); });
  const int count = static_cast<int>((x(n) - 0.6) / 0.05);
  rt::Array<float> gx(count), gy(count);
  RESAMPLE(x, y, 1, n, gx, gy, 0.6f, 0.05f, static_cast<std::int16_t>(count));
  for (int i = 1; i <= count; ++i) EXPECT_NEAR(gy(i), std::sin(3.0 * gx(i)), 5e-3) << gx(i);
  // Fewer than six source points: nothing is produced.
  rt::Array<float> hx(3), hy(3);
  hx(1) = -7;
  RESAMPLE(x, y, 1, 5, hx, hy, 0.6f, 0.05f, 3);
  EXPECT_EQ(hx(1), -7.0f);
}

// ---------------------------------------------------------------------------
// SORTPAIRS, FMTNUM

TEST(SortPairs, DescendingAndStable) {
  auto a = Arr({3, 5, 5, 1});
  auto b = Arr({10, 20, 30, 40});
  SORTPAIRS(a, b, 1, 4);
  EXPECT_EQ(a.storage(), (std::vector<float>{5, 5, 3, 1}));
  EXPECT_EQ(b.storage(), (std::vector<float>{20, 30, 10, 40}));
  // An ascending list needs the step back to come out fully sorted.
  std::mt19937 gen(3);
  for (int trial = 0; trial < 50; ++trial) {
    const int n = 1 + trial % 23;
    std::vector<std::pair<float, float>> v;
    auto ka = Fill(n, [&](int i) { return trial < 5 ? i : static_cast<int>(gen() % 6); });
    auto kb = Fill(n, [](int i) { return i; });
    for (int i = 1; i <= n; ++i) v.emplace_back(ka(i), kb(i));
    std::stable_sort(v.begin(), v.end(), [](auto& p, auto& q) { return p.first > q.first; });
    SORTPAIRS(ka, kb, 1, static_cast<std::int16_t>(n));
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(ka(i), v[i - 1].first) << trial;
      ASSERT_EQ(kb(i), v[i - 1].second) << trial;
    }
  }
  // Only first..n moves.
  auto c = Arr({9, 1, 2, 3});
  auto d = Arr({0, 0, 0, 0});
  SORTPAIRS(c, d, 2, 4);
  EXPECT_EQ(c.storage(), (std::vector<float>{9, 3, 2, 1}));
}

TEST(FmtNum, FixedWidthFields) {
  EXPECT_EQ(FMTNUM(-1.5f, 6), "  -1.5");
  EXPECT_EQ(FMTNUM(2.0f, -4), " 2  ");
  EXPECT_EQ(FMTNUM(3.25f, 0), "");
  EXPECT_EQ(FMTNUM(123456.0f, 3), "456");  // cut on the left
  EXPECT_EQ(FMTNUM(0.5f, 4), "  .5");
}

// ---------------------------------------------------------------------------
// Choice rules and descriptions

std::string S(const char* s) { return s; }

TEST(CorrectionRules, DefaultsAndValidationsOfThePart) {
  struct Abs {
    const char* name;
    int z;
    int kl1;
    const char* scat;
    int flag;
    const char* want;
  };
  const Abs abs_cases[] = {
      {"", 29, 1, "O ", 0, table::kAbsHS1},                 // Cu K, scatterer O
      {"", 78, 0, "O ", 0, table::kAbsHS2},                 // Pt L3
      {table::kAbsHS0, 78, 0, "O ", 1, table::kAbsHS0},     // chosen l=0 stays
      {table::kAbsCR1, 78, 0, "O ", 1, table::kAbsHS2},     // K-edge choice left over
      {table::kAbsCR1, 12, 1, "O ", 1, table::kAbsCR1},     // Mg keeps C.-R.
      {table::kAbsCR1, 56, 1, "O ", 1, table::kAbsHS1},     // Ba: H.-S.
      {table::kAbsHS1, 20, 0, "O ", 1, table::kAbsHS2},     // Ca L3
      {"", 5, 1, "O ", 0, ""},                              // Z 5 at K: none
      {table::kAbsHS1, 5, 1, "O ", 1, ""},
      {"", 29, 1, "3 ", 0, ""},                             // k weight: no absorber phase
      {"            ", 29, 1, "Cu", 1, ""},                 // blank stays blank
  };
  for (const Abs& c : abs_cases) {
    std::string scat = c.scat;
    EXPECT_EQ(ABSPHDEF(c.name, static_cast<std::int16_t>(c.z), static_cast<std::int16_t>(c.kl1), scat,
                       static_cast<std::int16_t>(c.flag)),
              c.want)
        << c.name << " z " << c.z << " flag " << c.flag;
  }
  struct Sct {
    const char* name;
    const char* scat;
    int kl1;
    int flag;
    const char* want;
  };
  const Sct sct_cases[] = {
      {"", "O ", 1, 0, table::kSwK25Sph},
      {"", "O ", 0, 0, table::kSwL25Sph},
      {"", "3 ", 1, 0, ""},
      {table::kSctHS, "C ", 1, 1, table::kSctCR},
      {table::kSctCR, "Kr", 1, 1, table::kSctHS},
      {table::kSctCR, "Br", 1, 1, table::kSctCR},
      {table::kSwK40Sph, "Bi", 0, 1, table::kSwL40Sph},
      {table::kSctHS, "Bi", 0, 1, table::kSwL25Sph},
      {table::kSctHS, "3 ", 1, 1, ""},
      {table::kSctHS, "Cf", 1, 1, table::kSwK25Sph},  // 98
      {table::kSctHS, "Es", 1, 1, ""},                // 99
      // A curved-wave table chosen at another edge: the same table (r kept)
      // of this edge, for every element; a plane-wave one stays.
      {table::kSwK40Sph, "O ", 0, 1, table::kSwL40Sph},
      {table::kSwK25Sph, "Fe", 0, 1, table::kSwL25Sph},
      {table::kSwL40Sph, "Sn", 1, 1, table::kSwK40Sph},
      {table::kSwL25Sph, "Pt", 1, 1, table::kSwK25Sph},
      {table::kSwL40Sph, "B ", 1, 1, table::kSwK40Sph},
      {table::kSwK40Sph, "O ", 1, 1, table::kSwK40Sph},
      {table::kSctCR, "O ", 0, 1, table::kSctCR},
      {table::kSwK40Sph, "Es", 0, 1, ""},
  };
  for (const Sct& c : sct_cases) {
    std::string scat = c.scat;
    EXPECT_EQ(SCTPHDEF(c.name, scat, static_cast<std::int16_t>(c.kl1), static_cast<std::int16_t>(c.flag)),
              c.want)
        << c.name << " " << c.scat;
  }
  const Sct amp_cases[] = {
      {"", "O ", 1, 0, table::kSwK25Amp},
      {table::kAmpHS, "C ", 1, 1, table::kAmpCR},
      {table::kAmpCR, "Br", 1, 1, table::kAmpCR},
      {table::kAmpHS, "Br", 1, 1, table::kAmpHS},
      {table::kAmpCR, "Kr", 1, 1, table::kAmpHS},
      {table::kAmpHS, "Bi", 0, 1, table::kSwL25Amp},
      {table::kSwL40Amp, "Bi", 0, 1, table::kSwL40Amp},
      {table::kSwK25Amp, "3 ", 1, 0, "*k3 "},        // a table becomes the k weight
      {table::kSwK25Amp, "3 ", 1, 1, "*k3 "},
      // A k weight typed as the scatterer is the default, whatever was there.
      {"*k2", "3 ", 1, 0, "*k3 "},
      {"", "3 ", 1, 0, "*k3 "},
      {"", "0 ", 0, 0, "*k0 "},
      // A choice from the menu stays: a power of k or no correction.
      {"*k2", "3 ", 1, 1, "*k2"},
      {"", "3 ", 1, 1, ""},
      {"", "  ", 1, 0, ""},                           // a blank field is no weight
      {table::kAmpHS, "Es", 1, 1, ""},
      {table::kSwK40Amp, "O ", 0, 1, table::kSwL40Amp},
      {table::kSwK25Amp, "Fe", 0, 1, table::kSwL25Amp},
      {table::kSwL40Amp, "Pb", 1, 1, table::kSwK40Amp},
      {table::kSwL25Amp, "Cu", 1, 1, table::kSwK25Amp},
      {table::kAmpHS, "Sn", 0, 1, table::kAmpHS},
  };
  for (const Sct& c : amp_cases) {
    std::string scat = c.scat;
    EXPECT_EQ(AMPDEF(c.name, scat, static_cast<std::int16_t>(c.kl1), static_cast<std::int16_t>(c.flag)),
              c.want)
        << c.name << " " << c.scat << " flag " << c.flag;
  }
  // The scatterer field is normalised in place when it holds an element, and keeps its width.
  std::string scat = "cu";
  SCTPHDEF("", scat, 1, 0);
  EXPECT_EQ(scat, "Cu");
  std::string weight = "3 ";
  AMPDEF("", weight, 1, 0);
  EXPECT_EQ(weight, "3 ");
}

TEST(CorrectionRules, ACurvedWaveTableOfTheOtherEdgeIsTheSameTableOfThisOne) {
  const char* k[] = {table::kSwK25Sph, table::kSwK40Sph, table::kSwK25Amp, table::kSwK40Amp};
  const char* l[] = {table::kSwL25Sph, table::kSwL40Sph, table::kSwL25Amp, table::kSwL40Amp};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(k[i]);
    EXPECT_EQ(CurvedWaveOfEdge(k[i], 0), l[i]);
    EXPECT_EQ(CurvedWaveOfEdge(l[i], 0), l[i]);
    EXPECT_EQ(CurvedWaveOfEdge(l[i], -1), k[i]);
    EXPECT_EQ(CurvedWaveOfEdge(k[i], 1), k[i]);
  }
  for (const char* other : {table::kSctHS, table::kAmpCR, table::kAbsHS1, "*k3", "", "FEFF0001.DAT"})
    EXPECT_EQ(CurvedWaveOfEdge(other, 0), other);
}

TEST(CorrectionRules, ATypedKWeightIsTheLatestWord) {
  EXPECT_EQ(TypedAmplitude(table::kSwK25Amp, "O ", "2"), "*k2");  // over a table
  EXPECT_EQ(TypedAmplitude("", "3 ", "2 "), "*k2");               // over a menu's "no correction"
  EXPECT_EQ(TypedAmplitude("*k4", "O ", "0"), "*k0");
  EXPECT_EQ(TypedAmplitude("", "2 ", "2"), "");                   // the weight shown, accepted
  EXPECT_EQ(TypedAmplitude("*k4", std::string(2, '\0'), "4 "), "*k4");
  EXPECT_EQ(TypedAmplitude(table::kSwK25Amp, "2 ", "Fe"), table::kSwK25Amp);  // an element: the rules
  EXPECT_EQ(TypedAmplitude(table::kSwK25Amp, "O ", "5"), table::kSwK25Amp);   // no weight
}

TEST(CorrectionRules, Descriptions) {
  EXPECT_EQ(TABDESC(table::kAbsHS1), S(text::kDescHS1));
  EXPECT_EQ(TABDESC(table::kSwL40Amp), S(text::kDescSWL40));
  EXPECT_EQ(TABDESC(table::kSwK25Sph), S(text::kDescSWK25));
  EXPECT_EQ(TABDESC("TLAMPCR.PAR"), S(text::kDescPlaneCR));  // trailing blank optional
  EXPECT_EQ(TABDESC("*k0 "), S(text::kDescKPowA) + "0" + text::kDescKPowB);
  EXPECT_EQ(TABDESC("            "), S(text::kDescNone));
  EXPECT_EQ(TABDESC(std::string(12, '\0')), S(text::kDescNone));
  EXPECT_EQ(TABDESC("OTHER.PAR"), "OTHER.PAR");
  EXPECT_EQ(TableIdText(table::kSwK40Amp),
            "Amplitude for s-shell Excitation by Curved Wave Formalism, r= 4.0");
  EXPECT_EQ(TableIdText("TLSPHHS.PAR"), "Phase Shift by Herman-Skillman");
  EXPECT_EQ(TableKindOf(table::kAbsCR1), TableKind::kAbsorberPhase);
  EXPECT_EQ(TableKindOf("NOPE.PAR"), TableKind::kNone);
}

// ---------------------------------------------------------------------------
// PHAMPCORR

// A fake table reader: linear tables a + b k on a grid of n points from k = 1.
struct FakeTables {
  int n_abs = 24, n_sct = 37, n_amp = 37;
  float amp_floor = 1.0f;
  std::vector<std::string> reads;
  TableLoader loader() {
    return [this](const std::string& name, const std::string& id, std::string& sym,
                  rt::Array<float>& grid, rt::Array<float>& val) -> std::int16_t {
      reads.push_back(name + "|" + id + "|" + sym);
      if (sym == "cu") sym = "Cu";
      const TableKind kind = TableKindOf(name);
      const int n = kind == TableKind::kAbsorberPhase ? n_abs : kind == TableKind::kScattererPhase ? n_sct : n_amp;
      for (int i = 1; i <= n; ++i) {
        grid(i) = 1.0f + 0.6f * (i - 1);
        val(i) = kind == TableKind::kAbsorberPhase ? 1.0f - 0.3f * grid(i)
                 : kind == TableKind::kScattererPhase ? 0.5f + 0.1f * grid(i)
                                                      : amp_floor + 0.2f * grid(i);
      }
      return static_cast<std::int16_t>(n);
    };
  }
};

FTHDR Header(const char* abs, const char* sct, const char* amp, const char* absorber,
             const char* scatterer, const char* edge = "K ") {
  FTHDR h;
  SetField(h.abs_phase, abs);
  SetField(h.sct_phase, sct);
  SetField(h.amplitude, amp);
  SetField(h.absorber, absorber);
  SetField(h.scatterer, scatterer);
  SetField(h.edge, edge);
  return h;
}

TEST(PhAmpCorr, TablesArePhasesAndAmplitudesOnTheDataGrid) {
  const int n = 120;
  auto k = Fill(n, [](int i) { return 1.5 + 0.1 * i; });
  auto chi = Fill(n, [](int i) { return std::sin(0.2 * i); });
  const auto chi0 = chi;
  rt::Array<float> phase(n);
  FakeTables fake;
  PhAmpTables tables;
  FTHDR h = Header(table::kAbsHS1, table::kSwK25Sph, table::kSwK25Amp, "cu", "O ");
  const PhAmpResult r = PHAMPCORR(h, tables, fake.loader(), k, phase, chi, 3, n);
  ASSERT_EQ(r.status, PhAmpStatus::kOk);
  EXPECT_EQ(h.absorber, "Cu");
  ASSERT_EQ(fake.reads.size(), 3u);
  EXPECT_EQ(fake.reads[0], "TLAPHHS1.PAR|s-shell Excitation by Herman-Skillman|cu");
  EXPECT_EQ(fake.reads[2],
            "SWK25AMP.PAR|Amplitude for s-shell Excitation by Curved Wave Formalism, r= 2.5|O ");
  // Natural splines of linear tables are those lines (the data lie inside the grid).
  for (int i = 3; i <= n; ++i) {
    const double kk = k(i);
    EXPECT_NEAR(phase(i), (1.0 - 0.3 * kk) - 3.1415927 + (0.5 + 0.1 * kk), 2e-5) << kk;
    EXPECT_NEAR(chi(i), chi0(i) * kk / (1.0 + 0.2 * kk), 2e-6) << kk;
  }
  EXPECT_EQ(chi(1), chi0(1));  // outside ip..iq untouched
  // The same tables again: nothing is read.
  PHAMPCORR(h, tables, fake.loader(), k, phase, chi, 3, n);
  EXPECT_EQ(fake.reads.size(), 3u);
  EXPECT_EQ(tables.reads, 3);
  // Another scatterer element re-reads only the scatterer's tables.
  SetField(h.scatterer, "S ");
  PHAMPCORR(h, tables, fake.loader(), k, phase, chi, 3, n);
  EXPECT_EQ(fake.reads.size(), 5u);
}

TEST(PhAmpCorr, PowersOfKAndNoTables) {
  const int n = 40;
  auto k = Fill(n, [](int i) { return 1.0 + 0.25 * i; });
  rt::Array<float> phase(n);
  FakeTables fake;
  PhAmpTables tables;
  for (int p = 0; p <= 5; ++p) {
    auto chi = Fill(n, [](int) { return 1.0; });
    FTHDR h = Header("", "", ("*k" + std::to_string(p)).c_str(), "Cu", std::to_string(p).c_str());
    ASSERT_EQ(PHAMPCORR(h, tables, fake.loader(), k, phase, chi, 1, n).status, PhAmpStatus::kOk);
    for (int i = 1; i <= n; ++i) {
      const double want = p >= 1 && p <= 4 ? std::pow(static_cast<double>(k(i)), p) : 1.0;
      EXPECT_NEAR(chi(i), want, 1e-6 * want) << p;
      EXPECT_EQ(phase(i), -3.1415927f);  // K edge: -pi without any table
    }
  }
  auto chi = Fill(n, [](int) { return 1.0; });
  FTHDR l3 = Header("", "", "", "Pt", "O ", "L3");
  PHAMPCORR(l3, tables, fake.loader(), k, phase, chi, 1, n);
  EXPECT_EQ(phase(5), 0.0f);
  EXPECT_EQ(chi(5), 1.0f);
  EXPECT_TRUE(fake.reads.empty());
  // A phase field naming no table of its kind comes back blank.
  FTHDR odd = Header(table::kAmpHS, "JUNK.PAR", "", "Cu", "O ");
  PHAMPCORR(odd, tables, fake.loader(), k, phase, chi, 1, n);
  EXPECT_TRUE(IsBlankField(odd.abs_phase));
  EXPECT_TRUE(IsBlankField(odd.sct_phase));
  EXPECT_TRUE(fake.reads.empty());
}

TEST(PhAmpCorr, TablesTooLongOrAmplitudesNotPositiveAreRefused) {
  const int n = 30;
  auto k = Fill(n, [](int i) { return 1.0 + 0.3 * i; });
  rt::Array<float> phase(n);
  {
    FakeTables fake;
    fake.n_abs = 25;  // one more than the absorber arrays hold
    PhAmpTables tables;
    auto chi = Fill(n, [](int) { return 1.0; });
    FTHDR h = Header(table::kAbsHS1, "", "", "Cu", "O ");
    const PhAmpResult r = PHAMPCORR(h, tables, fake.loader(), k, phase, chi, 1, n);
    EXPECT_EQ(r.status, PhAmpStatus::kBadTable);
    EXPECT_EQ(r.table, "TLAPHHS1.PAR");
    fake.n_abs = 24;
    EXPECT_EQ(PHAMPCORR(h, tables, fake.loader(), k, phase, chi, 1, n).status, PhAmpStatus::kOk);
    fake.n_sct = 38;
    FTHDR s = Header("", table::kSctHS, "", "Cu", "Cu");
    EXPECT_EQ(PHAMPCORR(s, tables, fake.loader(), k, phase, chi, 1, n).status, PhAmpStatus::kBadTable);
  }
  for (float floor : {-0.2f, -3.0f}) {
    FakeTables fake;
    fake.amp_floor = floor;  // F(k) = floor + 0.2 k: zero or negative at the first grid point
    PhAmpTables tables;
    auto chi = Fill(n, [](int) { return 1.0; });
    FTHDR h = Header("", "", table::kAmpHS, "Cu", "Cu");
    const PhAmpResult r = PHAMPCORR(h, tables, fake.loader(), k, phase, chi, 1, n);
    EXPECT_EQ(r.status, PhAmpStatus::kAmpNotPositive);
    EXPECT_EQ(r.table, "TLAMPHS.PAR");
    for (int i = 1; i <= n; ++i) EXPECT_EQ(chi(i), 1.0f);
  }
}

// ---------------------------------------------------------------------------
// FTWINDOW and the k range

TEST(FtWindow, TrapezoidWeightsIntegrateTheRangeExactly) {
  const int n = 50;
  auto k = Fill(n, [](int i) { return 1.0 + 0.2 * i + 0.003 * i * i; });  // uneven
  auto y = Fill(n, [](int) { return 1.0; });
  std::int16_t i1 = 1, i2 = n;
  const float kmin = 3.0f, kmax = 9.0f;
  ASSERT_TRUE(FTWINDOW(k, y, kmin, kmax, 0.0f, i1, i2));
  EXPECT_GE(k(i1), kmin);
  EXPECT_LT(k(i1 - 1), kmin);
  double sum = 0;
  for (int i = i1; i <= i2; ++i) sum += y(i);
  EXPECT_NEAR(sum, kmax - kmin, 1e-5);
  EXPECT_LE(k(i2), kmax);
  EXPECT_GT(k(i2 + 1), kmax);
  EXPECT_EQ(y(i1 - 1), 1.0f);  // outside the range untouched
}

TEST(FtWindow, HammingTaperRisesFromPoint08AtTheEnds) {
  const int n = 401;
  auto k = Fill(n, [](int i) { return 0.05 * (i - 1); });  // 0 .. 20
  auto y = Fill(n, [](int) { return 1.0; });
  std::int16_t i1 = 1, i2 = n;
  const float kmin = 2.0f, kmax = 12.0f, pct = 20.0f;
  ASSERT_TRUE(FTWINDOW(k, y, kmin, kmax, pct, i1, i2));
  EXPECT_EQ(k(i1), 2.0f);
  EXPECT_NEAR(k(i2), 12.0f, 1e-5);
  const double w = (kmax - kmin) * pct / 200.0;  // 1.0 at each end
  for (int i = i1 + 1; i < i2; ++i) {
    const double kk = k(i);
    double taper = 1.0;
    if (kk < kmin + w - 1e-6) taper = 0.54 - 0.46 * std::cos((kk - kmin) * M_PI / w);
    if (kk > kmax - w + 1e-6) taper = 0.54 - 0.46 * std::cos((kk - kmax) * M_PI / w);
    EXPECT_NEAR(y(i), 0.05 * taper, 1e-6) << kk;
  }
  EXPECT_NEAR(y(i1), 0.025 * 0.08, 1e-7);  // half cell at kmin, taper 0.08
  // Fewer than two points in the range: refused, nothing changed.
  auto z = Fill(n, [](int) { return 1.0; });
  std::int16_t j1 = 1, j2 = n;
  EXPECT_FALSE(FTWINDOW(k, z, 3.01f, 3.04f, 0.0f, j1, j2));
  EXPECT_EQ(j1, 1);
  EXPECT_EQ(z(61), 1.0f);
}

TEST(AutoKRange, CrossingsOfTheSmoothedChiAbove21) {
  // Roots at 2.025 + 0.45 n: sign changes between 2.00 and 2.05 and between
  // 2.45 and 2.50, as in the Part's example.
  const int n = 300;
  auto k = Fill(n, [](int i) { return 1.0 + 0.0301 * i; });  // 1.03 .. 10.03, off the grid
  auto y = Fill(n, [&](int i) { return std::sin(M_PI * (k(i) - 2.025) / 0.45); });
  const AutoRange r = AUTOKRNG(k, y, 1, n, 0.05f);
  EXPECT_TRUE(r.kmin_found);
  EXPECT_FLOAT_EQ(r.kmin, 2.50f);
  // The last root below the last grid point 10.00 is 2.025 + 0.45 * 17 = 9.675: grid point before it 9.65.
  EXPECT_TRUE(r.kmax_found);
  EXPECT_FLOAT_EQ(r.kmax, 9.65f);
}

TEST(AutoKRange, WithoutCrossingsTheSearchesStopAtTheGridEnds) {
  const int n = 200;
  auto k = Fill(n, [](int i) { return 1.0 + 0.05 * i; });  // 1.05 .. 11.0
  auto flat = Fill(n, [&](int i) { return 1.0 + 0.1 * k(i); });
  AutoRange r = AUTOKRNG(k, flat, 1, n, 0.05f);
  EXPECT_FALSE(r.kmin_found);
  EXPECT_FALSE(r.kmax_found);
  EXPECT_FLOAT_EQ(r.kmin, 1.05f);
  EXPECT_FLOAT_EQ(r.kmax, 11.0f);
  // A crossing only below 2.1: kmin keeps the start of the data; the last
  // crossing (a zero at the grid point 1.50) still ends the range.
  auto low = Fill(n, [&](int i) { return k(i) - 1.5; });
  r = AUTOKRNG(k, low, 1, n, 0.05f);
  EXPECT_FALSE(r.kmin_found);
  EXPECT_FLOAT_EQ(r.kmin, 1.05f);
  EXPECT_TRUE(r.kmax_found);
  EXPECT_FLOAT_EQ(r.kmax, 1.5f);
  // One crossing above 2.1 only: kmax would fall before kmin; the whole range.
  auto one = Fill(n, [&](int i) { return k(i) - 5.02; });
  r = AUTOKRNG(k, one, 1, n, 0.05f);
  EXPECT_FLOAT_EQ(r.kmin, 1.05f);
  EXPECT_FLOAT_EQ(r.kmax, 11.0f);
  // Too short for the 7-point smoothing: the data range.
  r = AUTOKRNG(k, low, 10, 14, 0.05f);
  EXPECT_FLOAT_EQ(r.kmin, k(10));
  EXPECT_FLOAT_EQ(r.kmax, k(14));
}

TEST(FtRangeEntry, CarriedOverRangesAreMadeValidForTheNewData) {
  auto k = Fill(100, [](int i) { return 1.0 + 0.1 * i; });  // 1.1 .. 11.0
  struct Case {
    float kmin, kmax, want_min, want_max;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 1.1f, 11.0f},     // first spectrum
      {3.0f, 9.0f, 3.0f, 9.0f},      // inside: kept
      {1.07f, 11.03f, 1.07f, 11.03f},  // within one step of the ends: kept (the screen accepts them)
      {0.5f, 14.0f, 1.1f, 11.0f},    // outside the new data: reset
      {12.0f, 13.0f, 1.1f, 11.0f},
      {5.0f, 4.0f, 5.0f, 11.0f},     // kmax not above kmin
  };
  for (const Case& c : cases) {
    float kmin = c.kmin, kmax = c.kmax;
    FtRangeEntry(k, 1, 100, 0.05f, kmin, kmax);
    EXPECT_FLOAT_EQ(kmin, c.want_min) << c.kmin << " " << c.kmax;
    EXPECT_FLOAT_EQ(kmax, c.want_max) << c.kmin << " " << c.kmax;
  }
}

// Every shipped table, every element it holds, at a K and an L3 edge, on a
// data grid from k = 1 to 20 (the points a transform can use): finite
// phases, amplitude corrections k / F(k) with F positive, the table's own
// values at its knots (read here by a reader of the test's own) and its
// first value held below its first knot, its last above its last.
TEST(PhAmpCorr, EveryShippedTableForEveryElementAtKAndL3) {
  if (!std::filesystem::exists(spectrum_test::ParDir() / "SWK25AMP.PAR"))
    GTEST_SKIP() << "parameter files not found in " << spectrum_test::ParDir().string();
  const int n = 381;
  auto k = Fill(n, [](int i) { return 0.95 + 0.05 * i; });  // 1.00 .. 20.00
  rt::Array<float> phase(n);
  const char* names[] = {table::kAbsHS0,   table::kAbsHS1,   table::kAbsHS2,   table::kAbsCR1,
                         table::kSctHS,    table::kSctCR,    table::kAmpHS,    table::kAmpCR,
                         table::kSwK25Sph, table::kSwK40Sph, table::kSwL25Sph, table::kSwL40Sph,
                         table::kSwK25Amp, table::kSwK40Amp, table::kSwL25Amp, table::kSwL40Amp};
  int runs = 0;
  double smallest_f = 1e30;
  for (const char* name : names) {
    std::string file = name;
    while (file.back() == ' ') file.pop_back();
    const partext::Table t = partext::ReadTable(spectrum_test::ParDir() / file);
    ASSERT_TRUE(t.error.empty()) << file << ": " << t.error;
    const TableKind kind = TableKindOf(name);
    for (const auto& [z, values] : t.rows) {
      const std::string sym = lib::ELEMSYM(static_cast<std::int16_t>(z));
      for (const char* edge : {"K ", "L3"}) {
        SCOPED_TRACE(file + " " + sym + " " + edge);
        const double minus_pi = edge[0] == 'K' ? -3.1415927 : 0.0;
        FTHDR h = kind == TableKind::kAbsorberPhase ? Header(name, "", "", sym.c_str(), "O ", edge)
                  : kind == TableKind::kScattererPhase ? Header("", name, "", "Cu", sym.c_str(), edge)
                                                       : Header("", "", name, "Cu", sym.c_str(), edge);
        PhAmpTables tables;
        auto chi = Fill(n, [](int) { return 1.0; });
        const PhAmpResult r = PHAMPCORR(h, tables, spectrum_test::ReadParTable, k, phase, chi, 1, n);
        ++runs;
        ASSERT_EQ(r.status, PhAmpStatus::kOk) << r.table;
        // The table's own curve (F, or the phase without the -pi).
        auto curve = [&](int i) {
          return kind == TableKind::kAmplitude ? static_cast<double>(k(i)) / chi(i) : phase(i) - minus_pi;
        };
        for (int i = 1; i <= n; ++i) {
          ASSERT_TRUE(std::isfinite(phase(i)) && std::isfinite(chi(i))) << k(i);
          if (kind == TableKind::kAmplitude) {
            ASSERT_GT(chi(i), 0.0f) << k(i);
            smallest_f = std::min(smallest_f, curve(i));
          }
          const double tol = 2e-5 * std::max(1.0, std::fabs(curve(i)));
          if (k(i) < t.k.front()) {
            EXPECT_NEAR(curve(i), values.front(), tol) << "held below the first knot at " << k(i);
          } else if (k(i) > t.k.back()) {
            EXPECT_NEAR(curve(i), values.back(), tol) << "held above the last knot at " << k(i);
          }
        }
        for (std::size_t j = 0; j < t.k.size(); ++j) {
          const int i = static_cast<int>(std::lround((t.k[j] - 0.95) / 0.05));
          if (i < 1 || i > n || std::fabs(k(i) - t.k[j]) > 1e-4) continue;  // a knot off the data grid
          EXPECT_NEAR(curve(i), values[j], 2e-5 * std::max(1.0, std::fabs(values[j]))) << "knot " << t.k[j];
        }
      }
    }
  }
  std::printf("[ figures  ] %d table/element/edge corrections on k = 1-20; smallest F(k) %.4g A\n", runs,
              smallest_f);
}

}  // namespace
