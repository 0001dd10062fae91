// Helpers of the tests of the graph screens and the analysis stages: a
// headless run on a scratch drive with the parameter files on drive P, key
// scripts with {SNAP} pictures, keys slipped in at the program's key polls,
// graphics probes, and spectra (a synthetic one, the Cu foil of the
// reference data) turned into the program's arrays.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/detail/console.h"
#include "library/printer.h"
#include "library/theory.h"
#include "pc98/frontend/snapshot.h"
#include "pc98/keyboard.h"
#include "pc98/machine.h"
#include "runtime/headless.h"
#include "spectrum/qevomio.h"
#include "spectrum/qevphio_screens.h"
#include "spectrum/qevsub_graphs.h"
#include "spectrum/qevsub_stages.h"
#include "tests/runtime/run_fixture.h"
#include "tests/support/shared_data.h"
#include "tools/mkxas/mkxas.h"

namespace screen_test {

namespace fs = std::filesystem;
using runtime_test::ReadHost;
using runtime_test::Scratch;
using runtime_test::Sjis;

inline fs::path ParameterFolder() { return testsupport::SourceDir() / "data"; }
inline bool HaveParameters() { return fs::exists(ParameterFolder() / "PARMETER" / "VICTOREN.PAR"); }

// Number of times needle occurs in hay.
inline int Count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
  return n;
}

// Rows of a screen text, from 1 (always 25 of them).
inline std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows = runtime_test::Rows(screen);
  while (rows.size() <= 25) rows.emplace_back();
  return rows;
}

// Keys slipped in while the program only polls the keyboard (INKEY$): each
// step fires once, in order, at the first poll at which its condition holds.
// Waits go to the key script as usual.
class PollFrontend : public pc98::Frontend {
 public:
  struct Step {
    std::function<bool(const pc98::Machine&)> when;
    std::vector<pc98::KeyEvent> keys;
  };
  explicit PollFrontend(pc98::Frontend& script) : script_(script) {}
  void Pump(pc98::Machine& m, PumpMode mode) override {
    if (mode == PumpMode::kWait) {
      if (on_wait) on_wait(m);
      return script_.Pump(m, mode);
    }
    if (next < steps.size() && steps[next].when(m)) {
      for (const pc98::KeyEvent& k : steps[next].keys) m.keyboard().Push(k);
      ++next;
    }
  }
  // The screen held for a person (Frontend::Hold): what hold gives; none, as
  // headless, no pacing.
  std::chrono::milliseconds Hold(pc98::Machine& m, std::chrono::milliseconds time) override {
    return hold ? hold(m, time) : std::chrono::milliseconds::zero();
  }
  std::vector<Step> steps;
  std::size_t next = 0;
  std::function<void(const pc98::Machine&)> on_wait;  // at every key wait
  std::function<std::chrono::milliseconds(pc98::Machine&, std::chrono::milliseconds)> hold;

 private:
  pc98::Frontend& script_;
};

// True once the screen shows text (UTF-8).
inline std::function<bool(const pc98::Machine&)> Shows(std::string utf8) {
  return [utf8](const pc98::Machine& m) { return m.text().Utf8Lines().find(utf8) != std::string::npos; };
}

// A headless run: drive A a scratch folder (current), drive P the folder
// holding PARMETER (the parameter directory P:\PARMETER\), an 80-column
// ESC/P printer (its output collected in A:\PRNPORT once opened), pictures of
// {SNAP name} in a scratch folder (or in $SPECTRUM_SNAP_DIR when set, to be
// looked at).  Module state of the library and the spectrum screens is reset
// around each test.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    run.reset();
    Reset();
  }
  static void Reset() {
    lib::detail::ResetFileModules();
    lib::detail::ResetParfile();
    lib::detail::Printer() = {};
    spectrum::detail::ResetGraphs();
    spectrum::detail::ResetPhTables();
    spectrum::detail::ResetStages();
  }

  void Start(const std::string& keys) {
    run.reset();
    rt::HeadlessSetup setup;
    setup.keys = keys;
    setup.drives['A'] = drive_a.path();
    setup.drives['P'] = ParameterFolder();
    setup.env = {{"PARADIR", "P"}, {"PRNLEN", "80"}, {"PRNCTRL", "ESC/P"}};
    setup.snap_dir = SnapDir().string();
    run = std::make_unique<rt::HeadlessRun>(std::move(setup));
    poll = std::make_unique<PollFrontend>(run->frontend());
    run->machine().AttachFrontend(poll.get());
  }

  fs::path SnapDir() const {
    if (const char* d = std::getenv("SPECTRUM_SNAP_DIR"); d != nullptr && *d != '\0') {
      fs::create_directories(d);
      return d;
    }
    return snaps.path();
  }
  std::string Snap(const std::string& name) const { return ReadHost(SnapDir() / (name + ".txt")); }
  std::vector<std::string> SnapRows(const std::string& name) const { return Rows(Snap(name)); }
  // A picture now, under the test's name prefix (for looking at).
  void Picture(const std::string& name) const { pc98::WriteSnapshot(run->machine(), SnapDir(), name); }
  std::vector<std::string> ScreenRows() const { return Rows(run->Screen()); }
  long Beeps() const { return run->machine().beep_count(); }
  const pc98::Graphics& Graphics() const { return run->machine().graphics(); }

  Scratch drive_a, snaps;
  std::unique_ptr<rt::HeadlessRun> run;
  std::unique_ptr<PollFrontend> poll;
};

// ---------------------------------------------------------------------------
// Graphics probes

// Every dot of the graphics screen (planes 0-3 as colours).
inline std::vector<int> Dots(const pc98::Graphics& g) {
  std::vector<int> d(static_cast<std::size_t>(pc98::Graphics::kWidth * pc98::Graphics::kHeight));
  for (int y = 0; y < pc98::Graphics::kHeight; ++y)
    for (int x = 0; x < pc98::Graphics::kWidth; ++x)
      d[static_cast<std::size_t>(y * pc98::Graphics::kWidth + x)] = g.Dot(x, y);
  return d;
}

// Dots of colour c inside (x1, y1)-(x2, y2) and outside it.
struct ColourCount {
  long inside = 0, outside = 0;
};
inline ColourCount CountColour(const pc98::Graphics& g, int c, int x1, int y1, int x2, int y2) {
  ColourCount n;
  for (int y = 0; y < pc98::Graphics::kHeight; ++y)
    for (int x = 0; x < pc98::Graphics::kWidth; ++x)
      if (g.Dot(x, y) == c) (x >= x1 && x <= x2 && y >= y1 && y <= y2 ? n.inside : n.outside)++;
  return n;
}

// The dots where two pictures differ.
inline std::vector<std::pair<int, int>> Changed(const std::vector<int>& before, const std::vector<int>& after) {
  std::vector<std::pair<int, int>> d;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) d.emplace_back(static_cast<int>(i) % pc98::Graphics::kWidth,
                                              static_cast<int>(i) / pc98::Graphics::kWidth);
  return d;
}

// ---------------------------------------------------------------------------
// Spectra

// The program's arrays, 1..2001.
struct Arrays {
  rt::Array<spectrum::SCANBLK> blocks{10};
  rt::Array<float> angle{2001}, lambda{2001}, E{2001}, mu{2001}, chi{2001}, mag{2001}, re{2001};
};

// A measured spectrum image from energies and absorption.
inline std::vector<std::uint8_t> XasImage(const std::vector<double>& e, const std::vector<double>& mu,
                                          const std::string& absorber = "Cu", const std::string& edge = "K ") {
  mkxas::Options o;
  o.absorber = absorber;
  o.edge = edge;
  o.sample = "synthetic";
  return mkxas::XasImage(o, e, mu);
}

// Reads an image into the arrays; false when refused.
inline bool Load(const std::vector<std::uint8_t>& img, spectrum::SPECHDR& hdr, Arrays& a) {
  return spectrum::ParseSpec(img, hdr, a.blocks, a.angle, a.lambda, a.E, a.mu).status ==
         spectrum::SpecStatus::kRead;
}

// A Cu K-edge spectrum of the two-region Victoreen model, C l^3 - D l^4 of
// the table's pairs below and above the edge plus a constant, with a step at
// E0 = 8980 eV softened over 2 eV and a damped oscillation above it: every
// stage has something to work on, and nothing is random.
inline void SyntheticCu(std::vector<double>& e, std::vector<double>& mu, double c_ratio) {
  e.clear();
  mu.clear();
  const double E0 = 8980.0;
  for (double x = 8700.0; x <= 10100.0; x += x < 8950.0 ? 5.0 : x < 9050.0 ? 1.0 : 3.0) {
    const double l = 12398.43 / x;
    const double l3 = l * l * l;
    const double pre = 0.02 * l3 - 0.001 * l3 * l + 0.1;
    const double step = 0.5 * (1.0 + std::tanh((x - E0) / 2.0));
    const double l0 = 12398.43 / E0;
    const double jump_shape = 0.35 * (l3 + c_ratio * l3 * l) / (l0 * l0 * l0 * (1.0 + c_ratio * l0));
    double osc = 0.0;
    if (x > E0 + 10.0) {
      const double k = std::sqrt(0.2624682 * (x - E0));
      osc = 0.25 * std::sin(2.0 * 2.5 * k + 0.5) * std::exp(-0.01 * k * k) / (k * k);
    }
    e.push_back(x);
    mu.push_back(pre + step * jump_shape * (1.0 + osc));
  }
}

// The Cu foil of the reference data (energy, mu in column 4).
inline bool CuFoil(std::vector<double>& e, std::vector<double>& mu) {
  const fs::path p = testsupport::SharedData() / "spectra" / "cu_metal_rt.xdi";
  if (!fs::exists(p)) return false;
  const auto cols = mkxas::ReadColumns(p.string());
  e.clear();
  mu.clear();
  for (const auto& row : cols.rows) {
    e.push_back(row[0]);
    mu.push_back(row[3]);
  }
  return true;
}

}  // namespace screen_test
