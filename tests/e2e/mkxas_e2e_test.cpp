// mkxas and qevomir end to end on a text spectrum of each convention that
// beamlines and XAFS programs write (tests/support/xas_fixtures.h): mkxas
// converts each with no option, saying what it took, and QEVOMIR's
// automatic road (a k weight of 2 at the backscatterer prompt, so that the
// transform is of k^2 chi alone) writes the .FT whose highest peak stands at
// the fixture's shell distance.  Then mkxas's refusals: nothing written, and
// the option that answers each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_files.h"
#include "tests/support/spawn.h"
#include "tests/support/xas_fixtures.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::WriteFile;

class MkxasRoad : public e2e::ScratchTest {
 protected:
  MkxasRoad() : ScratchTest("mkxas-e2e") {}

  fs::path A() const { return work / "A"; }
  fs::path B() const { return work / "B"; }

  // mkxas IN OUT [options]; its exit status, standard output and error in
  // mkxas.txt.
  int Mkxas(const fs::path& in, const fs::path& out, const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {MKXAS_EXE, in.string(), out.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    return testsupport::Spawn(argv, {"PATH=/usr/bin:/bin"}, work, work / "mkxas.txt");
  }
  std::string Said() const { return ReadFile(work / "mkxas.txt"); }

  // qevomir on B:name with the key script text.
  int Qevomir(const std::string& name, const std::string& keys) {
    WriteFile(work / "road.keys", keys);
    fs::remove_all(work / "snaps");
    fs::create_directories(work / "snaps");
    const std::vector<std::string> argv = {QEVOMIR_EXE, "--display=headless", "--keys=" + (work / "road.keys").string(),
                                           "--snap-dir=" + (work / "snaps").string(), "--", name};
    return testsupport::Spawn(argv, e2e::HeadlessEnv(work), work, work / "qevomir.txt");
  }
};

// The DOS name of a fixture: its stem in capitals, eight letters at most.
std::string DosName(const std::string& file) {
  std::string s = file.substr(0, file.find('.'));
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s.substr(0, 8);
}

// The r of the highest |FT| of an FT file (248-byte header, pairs Re, Im
// at rmin + j dr).
double PeakR(const std::string& ft) {
  const float rmin = e2e::F32(ft, 238), dr = e2e::F32(ft, 242);
  const int nr = e2e::I16(ft, 246);
  double best = -1, at = 0;
  for (int j = 0; j < nr && 248 + 8 * j + 8 <= static_cast<int>(ft.size()); ++j) {
    const double m = std::hypot(static_cast<double>(e2e::F32(ft, 248 + 8 * j)), static_cast<double>(e2e::F32(ft, 252 + 8 * j)));
    if (m > best) best = m, at = rmin + j * dr;
  }
  return at;
}

TEST_F(MkxasRoad, EachConventionConvertsAndRunsTheAutomaticRoadToItsTransform) {
  int roads = 0;
  for (const testsupport::XasFixture& f : testsupport::ConventionFixtures()) {
    SCOPED_TRACE(f.name + ": " + f.convention);
    fs::remove_all(A());
    fs::remove_all(B());
    fs::create_directories(A());
    fs::create_directories(B());
    const std::string name = DosName(f.name);
    WriteFile(work / f.name, f.text);
    ASSERT_EQ(Mkxas(work / f.name, B() / (name + ".XAS")), 0) << Said();
    const std::string said = Said();
    EXPECT_NE(said.find("  absorption: " + f.absorption), std::string::npos) << said;
    EXPECT_NE(said.find("  absorber: " + f.absorber + " " + f.edge + " edge"), std::string::npos) << said;
    EXPECT_EQ(said.find("warning"), std::string::npos) << said;
    // The spectrum file holds the element and edge.
    const std::string xas = ReadFile(B() / (name + ".XAS"));
    ASSERT_GE(xas.size(), 224u);
    EXPECT_EQ(xas.substr(184, 2), f.absorber.size() == 1 ? f.absorber + " " : f.absorber);
    EXPECT_EQ(xas.substr(186, 2), f.edge.size() == 1 ? f.edge + " " : f.edge);
    // The automatic road, k^2 weighting.
    ASSERT_EQ(Qevomir(name, "{F9}{RET}2{RET}{ESC}Q{SNAP ftview}Q*END{RET}"), 0) << ReadFile(work / "qevomir.txt");
    ASSERT_TRUE(fs::exists(B() / (name + ".FT"))) << ReadFile(work / "snaps" / "ftview.txt");
    const double r = PeakR(ReadFile(B() / (name + ".FT")));
    EXPECT_NEAR(r, f.r, 0.12) << ReadFile(work / "snaps" / "ftview.txt");
    std::printf("[ figures  ] %-12s %-55s FT peak %.2f A (shell %.2f A)\n", f.name.c_str(), f.convention.c_str(), r, f.r);
    ++roads;
  }
  EXPECT_EQ(roads, static_cast<int>(testsupport::ConventionFixtures().size()));
}

TEST_F(MkxasRoad, ARefusalWritesNothingAndNamesTheOption) {
  const auto all = testsupport::ConventionFixtures();
  auto text = [&](const std::string& file) {
    return std::find_if(all.begin(), all.end(), [&](const testsupport::XasFixture& x) { return x.name == file; })->text;
  };
  // Se K or Tl L3: the sample's formula is what told them apart.
  std::string se = text("na2seo4.dat");
  se.replace(se.find("# Sample: Na2SeO4\n"), 18, "");
  // Labels that name no absorption mkxas knows.
  std::string det = text("gse.001");
  det.replace(det.find("{I1}"), 4, "{Det2}");
  // More columns than one that hold something, and no labels.
  std::string cols;
  for (double e : testsupport::ScanOf(8979)) cols += testsupport::Fmt("%.3f", e) + " 7 " + testsupport::Fmt("%.1f", e / 3) + " " + testsupport::Fmt("%.1f", e / 5) + "\n";
  struct Case {
    const char* file;
    std::string text;
    std::vector<std::string> options;
    const char* says;
  } cases[] = {
      {"se.dat", se, {}, "fits several edges: Se K (12658.0 eV), Tl L3 (12658.0 eV): give --absorber SYM and --edge"},
      {"det.001", det, {}, "no absorption among its columns (Energy, Scaler Count Time, I0, Det2;"},
      {"det.001", det, {}, "name it with --mu N, --ratio I0 I or --fluor IF I0; nothing written"},
      {"cols.txt", cols, {}, "4 columns and no column labels: name it with --mu N, --ratio I0 I or --fluor IF I0"},
      {"pt.xmu", text("pt.xmu"), {"--edge", "M5"}, "the M5 edge is none the suite analyses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + c.says);
    WriteFile(work / c.file, c.text);
    fs::remove(work / "OUT.XAS");
    EXPECT_EQ(Mkxas(work / c.file, work / "OUT.XAS", c.options), 1);
    EXPECT_NE(Said().find(c.says), std::string::npos) << Said();
    EXPECT_FALSE(fs::exists(work / "OUT.XAS"));
  }
  // Each answered by its option.
  EXPECT_EQ(Mkxas(work / "se.dat", work / "OUT.XAS", {"--absorber", "Se", "--edge", "K"}), 0) << Said();
  EXPECT_EQ(Mkxas(work / "det.001", work / "OUT.XAS", {"--ratio", "3", "4"}), 0) << Said();
  EXPECT_EQ(Mkxas(work / "cols.txt", work / "OUT.XAS", {"--mu", "3", "--absorber", "Cu", "--edge", "K"}), 0) << Said();
  EXPECT_NE(Said().find("warning: the absorption column 3 has no edge"), std::string::npos) << Said();
}

}  // namespace
