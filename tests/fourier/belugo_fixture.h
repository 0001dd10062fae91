// Helpers of BELUGO's tests: a headless run on a scratch drive with the
// parameter files on drive P and the printer channel going to a host file,
// pictures of {SNAP name}, module state reset around each test, and chi
// files made in memory (header and arrays) of either kind.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fourier/belugo.h"
#include "library/chihdr.h"
#include "library/detail/console.h"
#include "library/hardcopy.h"
#include "library/printer.h"
#include "library/theory.h"
#include "pc98/frontend/snapshot.h"
#include "pc98/graphics.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "runtime/channels.h"
#include "runtime/headless.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevphio_ft.h"
#include "spectrum/qevphio_screens.h"
#include "spectrum/qevsub_graphs.h"
#include "tests/library/console_fixture.h"
#include "tests/library/print_fixture.h"
#include "tests/runtime/run_fixture.h"
#include "tests/support/shared_data.h"

namespace belugo_test {

namespace fs = std::filesystem;
using runtime_test::ReadHost;
using runtime_test::Scratch;
using runtime_test::Sjis;

inline std::string Utf8(const std::string& sjis) { return pc98::SjisToUtf8(sjis); }

// Rows of a screen text from 1 (always 25 of them), and a count of a text's
// occurrences (console_fixture.h).
using libtest::Count;
using libtest::Rows;

// ---------------------------------------------------------------------------
// Chi files in memory

constexpr double kK2 = 0.2624682;  // k^2 per eV

struct Chi {
  lib::CHIHDR hdr;
  rt::Array<float> x{2001}, chi{2001};
};

inline void Identify(lib::CHIHDR& h, const char* axis, int n) {
  h.title = std::string(lib::kChiTitle) + axis;
  h.title.resize(40, ' ');
  h.sample = "synthetic";
  h.data_file = "SYN.XAS";
  h.absorber = "Cu";
  h.edge = "K ";
  h.e0_ev = 8979.0f;
  h.edge_jump = 1.25f;
  h.smooth_width_per_angstrom = 0.35f;
  h.smooth_passes = 40;
  h.n_points = static_cast<std::int16_t>(n);
  h.SetSeparators();
}

// An energy-kind file: points at k = k0 + (i - 1) dk (x = k^2 / 0.2624682
// eV), chi = f(k).
inline Chi EnergyChi(double k0, double dk, int n, const std::function<double(double)>& f) {
  Chi c;
  Identify(c.hdr, lib::kChiAxisEnergy, n);
  for (int i = 1; i <= n; ++i) {
    const double k = k0 + (i - 1) * dk;
    c.x(i) = static_cast<float>(k * k / kK2);
    c.chi(i) = static_cast<float>(f(k));
  }
  return c;
}

// A wave-number file on the grid kstart + (i - 1) kstep, with the edge
// shift its transform used (CHIHDR 190).
inline Chi WaveChi(float kstart, float kstep, int n, float shift, const std::function<double(double)>& f) {
  Chi c;
  Identify(c.hdr, lib::kChiAxisWaveNo, n);
  c.hdr.k_first_per_angstrom = kstart;
  c.hdr.k_step_per_angstrom = kstep;
  c.hdr.ft_de0_ev = shift;
  c.hdr.ft_source = "SYN.CHI     ";
  for (int i = 1; i <= n; ++i) c.chi(i) = static_cast<float>(f(kstart + (i - 1) * static_cast<double>(kstep)));
  return c;
}

// The FT header as the program has it for a new file on the first job.
inline spectrum::FTHDR FirstHeader(const Chi& c, const std::string& name = "B:SYN.CHI") {
  spectrum::FTHDR ft;
  spectrum::CHI2FTHDR(c.hdr, ft, name);
  ft.de0_ev = 0.0f;
  ft.dr = 0.01f;
  ft.taper_pct = 20.0f;
  return ft;
}

// ---------------------------------------------------------------------------
// The run

inline fs::path ParameterFolder() { return testsupport::SourceDir() / "data"; }

// A headless run: drive A a scratch folder (current), drive P the folder
// holding PARMETER (PARADIR=P), the printer channel onto the host file
// printer.out (80 columns, ESC/P unless told), pictures of {SNAP name} in a
// scratch folder or in $FOURIER_SNAP_DIR (to be looked at).
class BelugoTest : public ::testing::Test {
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
    lib::detail::ResetHardCopy();
    spectrum::detail::ResetGraphs();
    spectrum::detail::ResetPhTables();
    fourier::detail::ResetBelugo();
  }

  // A new run; the module state stays as the test left it (SetUp resets it).
  void Start(const std::string& keys, int columns = 80, const std::string& family = "ESC/P") {
    run.reset();
    rt::HeadlessSetup setup;
    setup.keys = keys;
    setup.drives['A'] = drive_a.path();
    setup.drives['B'] = drive_b.path();
    setup.drives['P'] = params;
    setup.env = {{"PARADIR", "P"}, {"PRNLEN", std::to_string(columns)}, {"PRNCTRL", family}};
    setup.printer = (out.path() / "printer.out").string();
    setup.snap_dir = SnapDir().string();
    run = std::make_unique<rt::HeadlessRun>(std::move(setup));
  }

  fs::path SnapDir() const {
    if (const char* d = std::getenv("FOURIER_SNAP_DIR"); d != nullptr && *d != '\0') {
      fs::create_directories(d);
      return d;
    }
    return snaps.path();
  }
  std::string Snap(const std::string& name) const { return ReadHost(SnapDir() / (name + ".txt")); }
  std::vector<std::string> SnapRows(const std::string& name) const { return Rows(Snap(name)); }
  std::vector<std::string> ScreenRows() const { return Rows(run->Screen()); }
  long Beeps() const { return run->machine().beep_count(); }
  const pc98::Graphics& Graphics() const { return run->machine().graphics(); }
  // What reached the printer so far.
  std::string Printed() const { return ReadHost(out.path() / "printer.out"); }

  Scratch drive_a, drive_b, snaps, out;
  fs::path params = ParameterFolder();  // drive P, holding PARMETER
  std::unique_ptr<rt::HeadlessRun> run;
};

// Printed output: the emulator's render and its complaints (print_fixture.h).
using printtest::Bands;
using printtest::Complaints;
using printtest::Render;

}  // namespace belugo_test
