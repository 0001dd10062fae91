// Helpers for the tests of printed output: a headless run whose printer
// channel goes to a host file, the printout rendered by the printer
// emulator, and a model of where the paper stands after line feeds of a
// family (computed here, independently of the code under test).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "library/hardcopy.h"
#include "library/printer.h"
#include "runtime/channels.h"
#include "runtime/headless.h"
#include "tests/runtime/run_fixture.h"
#include "tools/prnview/prnview.h"

namespace printtest {

namespace fs = std::filesystem;
using runtime_test::ReadHost;
using runtime_test::Scratch;

inline const prnview::Fonts& Fonts() {
  static const auto fonts = prnview::LoadFonts();
  return *fonts;
}

inline prnview::Render Render(const std::string& bytes, char kind, int columns) {
  prnview::Options opt;
  opt.family = kind == 'E' ? prnview::Family::kEscP : prnview::Family::kPcPr;
  opt.columns = columns;
  return prnview::RenderStream(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), opt, Fonts());
}

// Every problem and overprint of a render, one per line ("" when clean).
inline std::string Complaints(const prnview::Render& r) {
  std::string s;
  for (const auto& p : r.problems) s += "offset " + std::to_string(p.offset) + ": " + p.bytes + ": " + p.message + "\n";
  for (const auto& o : r.overprints)
    s += "page " + std::to_string(o.page + 1) + ": item " + std::to_string(o.second_item) + " over item " +
         std::to_string(o.first_item) + " at " + std::to_string(o.box.x) + "," + std::to_string(o.box.y) + "\n";
  return s;
}

// The image bands of a render, in stream order.
inline std::vector<prnview::Item> Bands(const prnview::Render& r) {
  std::vector<prnview::Item> v;
  for (const auto& it : r.items)
    if (it.kind == prnview::InkKind::kImage) v.push_back(it);
  return v;
}

// Where the paper stands, in the family's own units: ESC/P dot rows
// (1/180 inch), PC-PR 1/480 inch (line spacing is sent in 1/120 inch, n
// head dots as n * 3 \ 4 of them; a dot row is 3/480 inch).
class Paper {
 public:
  explicit Paper(char kind) : escp_(kind == 'E') {}
  // A line feed of n head dots as the printer code carries it.
  void Feed(int n) { pos_ += escp_ ? n : (n * 3 / 4) * 4; }
  int Row() const { return escp_ ? pos_ : pos_ / 3; }

 private:
  bool escp_;
  int pos_ = 0;
};

// Dots of a 1/60-inch position.
inline int PosDots(char kind, int n) { return kind == 'E' ? 3 * n : n * 8 / 3; }

// A headless run on a scratch drive A with the printer channel open onto the
// host file printer.out (as with the printer driver installed), the printer's
// width and family from the environment.
class PrintRun {
 public:
  PrintRun(char kind, int columns, const std::string& keys = "") {
    lib::detail::Printer() = {};
    lib::detail::ResetHardCopy();
    rt::HeadlessSetup setup;
    setup.keys = keys;
    setup.drives = {{'A', drive.path()}};
    setup.env = {{"PRNLEN", std::to_string(columns)}, {"PRNCTRL", kind == 'E' ? "ESC/P" : "PC-PR"}};
    setup.printer = (out.path() / "printer.out").string();
    run = std::make_unique<rt::HeadlessRun>(setup);
    lib::PRNOPEN();
  }
  ~PrintRun() {
    run.reset();
    lib::detail::Printer() = {};
    lib::detail::ResetHardCopy();
  }
  // What reached the printer so far.
  std::string Bytes() const {
    lib::PRNFLUSH();
    return ReadHost(out.path() / "printer.out");
  }

  Scratch drive, out;
  std::unique_ptr<rt::HeadlessRun> run;
};

}  // namespace printtest
