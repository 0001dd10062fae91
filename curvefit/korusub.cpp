// KORUSUB: the chi file of a fitting job: its choice and reader, the k grid
// and k^3-weighted data, the calculated and residual chi files, and the
// normal program end.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvefit/chidata.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "library/graphics.h"
#include "library/numeric.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "pc98/sjistext.h"
#include "runtime/bytes.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/program.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/dlgtext.h"
#include "spectrum/qevtext.h"

namespace curvefit {

using pc98::literals::operator""_sj;

namespace {

constexpr int kInput = 1;
constexpr int kOutput = 2;

constexpr auto& kWrongKind = "データファイルの種類が違います。"_sj;
constexpr char kSimulation[] = "Simulation";
constexpr char kResidual[] = "KO Residual";

bool Contains(std::string_view s, std::string_view what) { return rt::InStr(s, what) != 0; }

bool HasAxis(const lib::CHIHDR& h, const char* axis) {
  return Contains(h.title, std::string(lib::kChiTitle) + axis);
}

// Bytes a point takes in a file of the header's kind.
std::uint64_t PointBytes(const lib::CHIHDR& h) { return h.IsEnergyKind() ? 8 : 4; }

// The unweighted value v / k^3; 0 where k^3 is 0, as the weighted data are
// (a point at the edge, k = 0).
float Unweighted(float v, float k) {
  const float k3 = k * k * k;
  return k3 == 0.0f ? 0.0f : v / k3;
}

// The energies E - E0 of an energy-kind file's points 1..n, as a grid:
// nullptr when they ascend (repeats allowed) to at least one point above
// the edge, else the reason of the refusal.  Falling energies, or all one
// energy, make no k grid; points all at or below the edge have no EXAFS.
const char* EnergyOrder(const rt::Array<float>& x, int n) {
  bool above = false;
  for (int i = 1; i <= n; ++i) {
    if (i > 1 && x(i) < x(i - 1)) return spectrum::text::kNotAscending;
    above = above || x(i) > 0.0f;
  }
  if (n >= 2 && x(1) == x(n)) return spectrum::text::kNotAscending;
  return above ? nullptr : spectrum::text::kBadValues;
}

}  // namespace

void CHIOPEN(std::string& name, const std::string& previous) {
  rt::SetKey(1, "*END");
  lib::KEYCLEAR(2, 6);
  rt::SetKey(7, "*.*");
  rt::SetKey(8, "*.CHI");
  rt::SetKey(9, lib::FNNOEXT(previous));
  if (lib::OPNREAD(name, "CHI") != -1) PROGEND();
}

std::int16_t READCHI(lib::CHIHDR& hdr, rt::Array<float>& x, rt::Array<float>& chi) {
  rt::Place here("READCHI");
  std::array<std::uint8_t, lib::CHIHDR::kSize> head{};
  const std::size_t got = rt::Get(kInput, 1, head);
  hdr = lib::CHIHDR::Read(head);
  const bool energy = hdr.HasSeparators() && HasAxis(hdr, lib::kChiAxisEnergy);
  const bool waveno = !energy && hdr.HasSeparators() && HasAxis(hdr, lib::kChiAxisWaveNo);

  // The count is checked against the arrays and the file's length, so that
  // nothing is stored past the arrays nor read past the end of the file.
  const int count = hdr.n_points;
  int room = std::min<int>(kMaxChiPoints, chi.ubound());
  if (energy) room = std::min(room, x.ubound());
  const std::uint64_t need = lib::CHIHDR::kSize + PointBytes(hdr) * static_cast<std::uint64_t>(std::max(count, 0));
  if ((!energy && !waveno) || got < lib::CHIHDR::kSize || count < 1 || count > room ||
      rt::Lof(kInput) < need) {
    rt::Beep();
    rt::Print(kWrongKind);
    rt::Close(kInput);
    return 0;
  }

  lib::PRNRECC(hdr);
  std::vector<std::uint8_t> points(static_cast<std::size_t>(need - lib::CHIHDR::kSize));
  rt::Get(kInput, lib::CHIHDR::kSize + 1, points);
  for (int i = 1; i <= count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - 1) * PointBytes(hdr);
    if (energy) {
      x(i) = rt::GetF32(points, at);
      chi(i) = rt::GetF32(points, at + 4);
    } else {
      chi(i) = rt::GetF32(points, at);
    }
  }
  rt::Close(kInput);
  return -1;
}

bool UsableGrid(const lib::CHIHDR& h) {
  if (!h.IsWaveNumberKind()) return true;
  const float units = h.k_step_per_angstrom * 100000.0f;
  return std::isfinite(units) && units >= 0.5f && units < 2.0e9f &&
         std::fabs(h.k_first_per_angstrom * 100000.0f) < 2.0e9f;
}

bool CHIUSABLE(const lib::CHIHDR& hdr, const rt::Array<float>& x, const rt::Array<float>& chi) {
  const char* why = nullptr;
  if (!lib::ChiHeaderUsable(hdr)) {
    why = spectrum::text::kBadHeaderNumbers;
  } else {
    for (int i = 1; i <= hdr.n_points && why == nullptr; ++i)
      if (!lib::ChiPointUsable(hdr.IsEnergyKind() ? x(i) : 0.0f, chi(i))) why = spectrum::text::kBadValues;
  }
  if (why == nullptr && hdr.IsEnergyKind()) why = EnergyOrder(x, hdr.n_points);
  if (why == nullptr && UsableGrid(hdr)) return true;
  rt::Beep();
  rt::Print(spectrum::text::kBadContent);
  if (why != nullptr) rt::Print(why);
  return false;
}

void PREPDATA(const lib::CHIHDR& hdr, const rt::Array<float>& x, rt::Array<float>& k,
              rt::Array<float>& chi, std::int16_t& n) {
  rt::Place here("PREPDATA");
  n = hdr.n_points;
  if (hdr.IsEnergyKind()) {
    // k = sqrt(0.2624682 (E - E0)); a point at or below the edge has no
    // real k and is put at k = 0.
    for (int i = 1; i <= n; ++i) k(i) = x(i) > 0.0f ? std::sqrt(x(i) * kEnergyToK2) : 0.0f;
  } else if (hdr.IsWaveNumberKind()) {
    // The grid in whole units of 1e-5, so that k(200) of a 0.05 grid is 10
    // exactly and nothing drifts.
    // Whole numbers in double stay exact far beyond any grid a chi file
    // holds, and a grid no file can hold does not overflow.
    const double s = static_cast<double>(rt::CInt(hdr.k_first_per_angstrom * 100000.0f));
    const double d = static_cast<double>(rt::CInt(hdr.k_step_per_angstrom * 100000.0f));
    for (int i = 1; i <= n; ++i) k(i) = static_cast<float>((s + static_cast<double>(i - 1) * d) / 100000.0);
  }
  n = lib::SEARCHP(k, kKMaxPerAngstrom, 1, n, -1);
  for (int i = 1; i <= n; ++i) chi(i) = chi(i) * k(i) * k(i) * k(i);
}

void WRITECHI(const lib::CHIHDR& hdr, const rt::Array<float>& x, const rt::Array<float>& k,
              const rt::Array<float>& obs, const rt::Array<float>& calc, std::int16_t i1, std::int16_t i2,
              const std::string& name, std::int16_t mode) {
  rt::Place here("WRITECHI");
  lib::GRPDISP(0);
  lib::CHIHDR out = hdr;
  out.instrument = mode != 0 ? kResidual : kSimulation;
  out.n_points = static_cast<std::int16_t>(i2 - i1 + 1);
  const bool waveno = out.IsWaveNumberKind();
  if (waveno) {
    out.k_first_per_angstrom = k(i1);
    out.ft_source = std::string(12, '\0');
  }
  rt::ViewPrint(9, 24);
  rt::Cls();
  std::string file;
  // Another name is asked again when the write failed and the user wants one.
  while (CHICREATE(file, out, name, "") == -1) {
    // The whole file in one write: the header and the points unweighted.
    const bool energy = out.IsEnergyKind();
    const std::size_t per = energy ? 8 : 4;
    std::vector<std::uint8_t> bytes(lib::CHIHDR::kSize + per * static_cast<std::size_t>(std::max(i2 - i1 + 1, 0)));
    out.Write(bytes);
    std::size_t at = lib::CHIHDR::kSize;
    bool finite = true;
    for (int i = i1; i <= i2; ++i, at += per) {
      const float v = Unweighted(mode == 0 ? calc(i) : obs(i) - calc(i), k(i));
      finite = finite && std::isfinite(v);
      if (energy) {
        rt::PutF32(bytes, at, x(i));
        rt::PutF32(bytes, at + 4, v);
      } else {
        rt::PutF32(bytes, at, v);
      }
    }
    if (!finite) {
      // A model beyond single precision (an infinity, a NaN) makes no chi
      // file: the staged output goes, an old file of the name stays.
      rt::Close(kOutput);
      rt::Beep();
      rt::Print(rt::WithName(spectrum::dlgtext::kNotFiniteOut, file));
      lib::ANYKEY();
      break;
    }
    if (lib::PUTOUT(kOutput, file, bytes) != 1) break;
  }
  lib::KEYCLEAR(1, 10);
  lib::GRPDISP(1);
}

std::int16_t CHICREATE(std::string& name, lib::CHIHDR& hdr, const std::string& keyname,
                       const std::string& axis) {
  if (!axis.empty()) {
    hdr.title = std::string(lib::kChiTitle) + axis;
    if (hdr.title.size() < 40) hdr.title.resize(40, ' ');
  }
  lib::PRNRECC(hdr);
  rt::Print();
  rt::SetKey(1, "*END");
  rt::SetKey(2, "*SKIP");
  lib::KEYCLEAR(3, 6);
  rt::SetKey(7, "*.*");
  rt::SetKey(8, "*.CHI");
  rt::SetKey(9, lib::FNNOEXT(keyname));
  const std::int32_t need =
      static_cast<std::int32_t>(lib::CHIHDR::kSize) + static_cast<std::int32_t>(hdr.n_points) *
                                                          (hdr.IsEnergyKind() ? 8 : 4);
  const std::int16_t r = lib::OPNWRIT(name, "CHI", need);
  if (r == 1) PROGEND();
  hdr.SetSeparators();
  return r;
}

void PROGEND() {
  // A close that fails is the printer's (its command ended badly): told,
  // and the end goes on.
  (void)lib::PRNGUARD([] { rt::CloseAll(); });
  lib::PRNCLOSE();
  rt::EndProgram();
}

}  // namespace curvefit
