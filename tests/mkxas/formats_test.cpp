// mkxas on a file of each convention the beamlines and XAFS programs use
// (tests/support/xas_fixtures.h): where it finds the labels, what it takes
// as the energy and the absorption (checked against the absorption the
// fixture was made from), the element and edge and where they came from,
// with no option given; then the spellings of the labels, the header
// fields, the points a spectrum file holds, and what the user names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/xas_fixtures.h"
#include "tools/mkxas/mkxas.h"

namespace {

using testsupport::XasFixture;

// True when part occurs anywhere inside at least one line, so a note can be checked by a fragment
// without fixing its whole wording. An empty list gives false.
bool Has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Serves the failure messages: streamed after an expectation, it prints the notes or warnings one
// to a line. An empty list gives "".
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The message of the refusal of Convert; "" when it converts.
std::string Refusal(const std::string& text, const mkxas::Given& given = {}) {
  // Only std::invalid_argument counts as a refusal; an exception of another type leaves this
  // function and fails the calling test. When the text converts, the "" returned holds no searched
  // phrase, so the callers' find(...) gives npos and their EXPECT_NE fails.
  try {
    mkxas::Convert(mkxas::ParseColumns(text), given, "t.dat");
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(Conventions, EachFileConvertsWithNoOptionAndSaysWhatItTook) {
  for (const XasFixture& f : testsupport::ConventionFixtures()) {
    SCOPED_TRACE(f.name + ": " + f.convention);
    // Parsing is kept apart from converting, so the source of the labels is checked even for a
    // fixture that Convert then refuses.
    const mkxas::Columns c = mkxas::ParseColumns(f.text);
    EXPECT_EQ(c.labels_from, f.labels_from);
    mkxas::Conversion v;
    try {
      v = mkxas::Convert(c, {}, f.name);
    } catch (const std::invalid_argument& e) {
      ADD_FAILURE() << "refused: " << e.what();
      // There is no conversion to look at after a refusal; the failure is recorded and the next
      // fixture still gets its turn.
      continue;
    }
    const std::string notes = Joined(v.notes);
    EXPECT_TRUE(v.warnings.empty()) << Joined(v.warnings);
    EXPECT_EQ(v.plan.mu.what, f.absorption) << notes;
    EXPECT_EQ(v.plan.opt.absorber, f.absorber) << notes;
    // The edge in the options is two characters wide: "K" is expected as "K ", while "L3" stays as
    // it is. The note further down uses the name without the blank.
    EXPECT_EQ(v.plan.opt.edge, f.edge.size() == 1 ? f.edge + " " : f.edge) << notes;
    EXPECT_TRUE(Has(v.notes, "absorption: " + f.absorption)) << notes;
    EXPECT_TRUE(Has(v.notes, "absorber: " + f.absorber + " " + f.edge + " edge")) << notes;
    EXPECT_TRUE(Has(v.notes, "the element " + f.element_from)) << notes;
    // The points: the energies as written, the absorption the fixture was
    // made from.
    ASSERT_EQ(v.energy_ev.size(), f.energies.size()) << notes;
    double worst = 0;
    // One index runs over both lists, which is why their sizes are asserted equal first. The
    // largest deviation is gathered over the whole scan and judged once, so a wrong column gives
    // one failure with its notes and not one for each point.
    for (std::size_t i = 0; i < f.energies.size(); ++i) {
      ASSERT_NEAR(v.energy_ev[i], f.energies[i], 6e-3) << i;  // as printed
      worst = std::max(worst, std::fabs(v.absorption[i] - f.mu(f.energies[i])));
    }
    EXPECT_LT(worst, 2e-4) << notes;
    // The edge found where the fixture's rises, within the width of its
    // step and white line.
    EXPECT_EQ(v.edge.kind, mkxas::EdgeCheck::Kind::kRises);
    // Nothing said twice ("the absorption column 2 (column 2)").
    for (const std::string& n : v.notes) {
      // Finds the first single column named in the note. "columns 5 and 2" does not match, because
      // an s stands where the blank is looked for.
      const std::size_t at = n.find("column ");
      if (at == std::string::npos) continue;
      // The search for the end starts at + 7, just past "column ", so it stops after the number:
      // from "column 2 (" it cuts out "column 2". When no such character follows, substr runs to
      // the end of the note.
      const std::string col = n.substr(at, n.find_first_of(" ,)\"", at + 7) - at);
      // Searching from at + 1 skips the mention just cut out, so a hit means that the same column
      // is named again.
      EXPECT_EQ(n.find(col, at + 1), std::string::npos) << n;
    }
  }
}

TEST(Conventions, TheHeaderFieldsComeWithTheSpectrum) {
  struct Case {
    const char* file;
    const char* sample;
    // The expected instruments begin with "BL", put before the name found in the header: further
    // down, "BMM (06BM)" comes out as "BLBMM (06BM)".
    const char* instrument;
    // Dates are expected as year-month-day with two digits each, whatever their order in the file:
    // 19-02-06 is 6 February 2019. An empty string means that the field must stay empty.
    const char* date;
    const char* time;
  } cases[] = {
      {"pt.xmu", "Pt foil", "BLAPS 13ID", "01-06-26", "22:27:31"},           // #%name, #%beam, #%date
      {"tabs.dat", "", "BLISS (8-ID)", "19-02-06", "12:52:53"},               // Beamline:, Start time:
      {"ge.spec", "", "BL", "06-04-13", "10:30:00"},                          // SPEC #D
      {"gse.001", "", "BL", "08-04-10", "16:50:32"},                          // "scan began at time:"
      {"na2seo4.dat", "Na2SeO4", "BL", "", ""},                               // Sample:
      {"fe2o3.xmu", "Fe2O3 powder  Room Temperature", "BL", "", ""},
  };
  // Kept in a local variable because f below is an iterator into it and must stay valid while its
  // text is parsed.
  const auto all = testsupport::ConventionFixtures();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    const auto f = std::find_if(all.begin(), all.end(), [&](const XasFixture& x) { return x.name == k.file; });
    // Stops the test when the table names a file that is not among the fixtures, before f is
    // dereferenced.
    ASSERT_NE(f, all.end());
    const mkxas::Options o = mkxas::OptionsFromMeta(mkxas::ParseColumns(f->text), {});
    EXPECT_EQ(o.sample, k.sample);
    EXPECT_EQ(o.instrument, k.instrument);
    EXPECT_EQ(o.date, k.date);
    EXPECT_EQ(o.time, k.time);
  }
  // Dates as the writers put them; a day and month that could be taken for
  // each other are left out.
  struct Date {
    // With slashes the numbers themselves settle the order: in 26/06/2001 and 06/26/2001 the 26
    // can only be a day, so both give 01-06-26. In 02/06/2019 either number could be the month, so
    // the date stays empty, and the time goes with it although 12:52:53 is readable.
    const char* line;
    const char* date;
    const char* time;
  } dates[] = {
      {"# Scan.start_time: 2019-11-02T08:05:59", "19-11-02", "08:05:59"},
      {"#%date: Fri Aug 10 11:45:00 2001", "01-08-10", "11:45:00"},
      {"# date: Tue Jul  9 15:35:15 CDT 2019", "19-07-09", "15:35:15"},
      {"# Start time: 26/06/2001  22:27:31", "01-06-26", "22:27:31"},
      {"# Start time: 06/26/2001", "01-06-26", ""},
      {"# Start time: 02/06/2019  12:52:53", "", ""},
      {"# date: yesterday", "", ""},
  };
  for (const Date& d : dates) {
    SCOPED_TRACE(d.line);
    // Two short rows of numbers follow each header line, so that it stands above a data block as
    // in a real file.
    const mkxas::Options o = mkxas::OptionsFromMeta(mkxas::ParseColumns(std::string(d.line) + "\n1 2\n3 4\n"), {});
    EXPECT_EQ(o.date, d.date);
    EXPECT_EQ(o.time, d.time);
  }
  // Fields longer than the header holds: cut when written, not refused.
  const mkxas::Options o = mkxas::OptionsFromMeta(
      mkxas::ParseColumns("# Beamline.name: BMM (06BM) -- Beamline for Materials Measurement\n1 2\n3 4\n"), {});
  // "BLBMM (06BM)" is exactly 12 characters. Only this beginning is compared, which leaves open
  // how much of the long name is kept here.
  EXPECT_EQ(o.instrument.substr(0, 12), "BLBMM (06BM)");
}

TEST(Labels, TheSpellingsPeopleUse) {
  using Q = mkxas::Quantity;
  // The label is matched as a whole, sign and order included: "-ln(it/i0)" is a transmission
  // absorption, but "ln(it/i0)", which would fall across the edge, must come out as kOther.
  struct Case {
    const char* label;
    Q what;
    // Orders the energies of one file: 0 for an achieved or read-back energy, 1 for a plain one, 2
    // for a requested one, 3 for an energy of another name.
    int rank;
    bool kev;
  } cases[] = {
      {"energy", Q::kEnergy, 1, false},         {"E", Q::kEnergy, 1, false},
      {"Energy_eV", Q::kEnergy, 1, false},      {"Mono Energy *", Q::kEnergy, 1, false},
      {"Mono Energy (alt) *", Q::kEnergy, 1, false},
      {"1_Energy (keV)", Q::kEnergy, 1, true},  {"achieved_energy", Q::kEnergy, 0, false},
      {"EnergyAchieved", Q::kEnergy, 0, false}, {"Energy_readback", Q::kEnergy, 0, false},
      {"Requested Energy", Q::kEnergy, 2, false},
      {"requested_energy", Q::kEnergy, 2, false},
      {"mu", Q::kMu, 1, false},                 {"XMU", Q::kMu, 1, false},
      {"mutrans", Q::kMuTrans, 1, false},       {"mu(trans)", Q::kMuTrans, 1, false},
      {"xmu(trans)", Q::kMuTrans, 1, false},    {"ln(i0/it)", Q::kMuTrans, 1, false},
      {"log(i0/it)", Q::kMuTrans, 1, false},    {"-ln(it/i0)", Q::kMuTrans, 1, false},
      {"mufluor", Q::kMuFluor, 1, false},       {"if/i0", Q::kMuFluor, 1, false},
      {"murefer", Q::kMuRefer, 1, false},       {"log(it/ir)", Q::kMuRefer, 1, false},
      {"i0", Q::kI0, 1, false},                 {"Io", Q::kI0, 1, false},
      {"I0-32", Q::kI0, 1, false},              {"i0_32", Q::kI0, 1, false},
      {"I_0", Q::kI0, 1, false},                {"it", Q::kITrans, 1, false},
      {"I1", Q::kITrans, 1, false},             {"itrans", Q::kITrans, 1, false},
      {"It-32", Q::kITrans, 1, false},          {"if", Q::kIFluor, 1, false},
      {"iff", Q::kIFluor, 1, false},            {"IFLUOR", Q::kIFluor, 1, false},
      {"If-32", Q::kIFluor, 1, false},          {"iref", Q::kIRefer, 1, false},
      {"ir", Q::kIRefer, 1, false},             {"I2", Q::kIRefer, 1, false},
      {"Iref-32", Q::kIRefer, 1, false},        {"time", Q::kTime, 1, false},
      {"Scaler preset time *", Q::kTime, 1, false},
      {"Real time clock", Q::kTime, 1, false},  {"2_sec", Q::kTime, 1, false},
      {"IntTime", Q::kTime, 1, false},          {"Event-ID", Q::kIndex, 1, false},
      {"index", Q::kIndex, 1, false},
      // An energy of another name: taken only when its values ascend.
      {"ZapEnergy", Q::kEnergy, 3, false},      {"eBraggEnergy", Q::kEnergy, 3, false},
      {"Energy_c1", Q::kEnergy, 1, false},
      // Numbered suffixes.
      {"I0_EH1", Q::kI0, 1, false},             {"I1_KEITHLEY2_c6", Q::kITrans, 1, false},
      // Never guessed: names of something else, and near misses.
      {"Ring energy", Q::kOther, 1, false},     {"Undulator Energy", Q::kOther, 1, false},
      {"XMAP4:DT Corr I0", Q::kOther, 1, false},
      {"PreKB-I0", Q::kOther, 1, false},        {"ifluor_raw", Q::kOther, 1, false},
      {"Ifch1", Q::kOther, 1, false},           {"mu01", Q::kOther, 1, false},
      {"Mn_Ka_mca1", Q::kOther, 1, false},      {"k", Q::kOther, 1, false},
      {"chi", Q::kOther, 1, false},             {"ln(it/i0)", Q::kOther, 1, false},
      {"", Q::kOther, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const mkxas::Spelling s = mkxas::Recognise(c.label);
    EXPECT_EQ(s.what, c.what);
    // Rank and unit are compared for energy labels only; the 1 and false in the other rows merely
    // fill the table.
    if (c.what == Q::kEnergy) {
      EXPECT_EQ(s.rank, c.rank);
      EXPECT_EQ(s.kev, c.kev);
    }
  }
}

TEST(Labels, TheAchievedEnergyBeforeTheRequestedAndNeverATimeOrAnIndex) {
  // The requested and achieved energies differ by a few thousandths of an eV (25285 against
  // 25284.998) and both ascend, so the labels have to decide between them. The index ascends as
  // well.
  const std::string rows = "1 0 25285 25284.998 147360 131905\n1 1 25295 25295.012 146739 131444\n";
  // requested first, achieved second.
  mkxas::Columns c = mkxas::ParseColumns("# time  index  requested_energy  achieved_energy  i0  i1\n" + rows);
  mkxas::Given g;
  // Columns count from 1, so this is i0. Naming the absorption keeps this check to the choice of
  // the energy; the 4 expected below is achieved_energy, although the requested one stands before
  // it.
  g.mu_col = 5;
  EXPECT_EQ(mkxas::MakePlan(c, g, "t").energy_col, 4u);
  // Unlabelled: a leading constant (a count time) and a row count are
  // passed over.
  std::string plain;
  // Fifty rows of a constant 1.0, a count from 1 to 50, energies from 8000 to 8490 and an
  // absorption from 1.00 to 1.49. The count ascends as evenly as the energy, so ascending values
  // alone do not make a column the energy.
  for (int i = 0; i < 50; ++i)
    plain += "1.0 " + std::to_string(i + 1) + " " + std::to_string(8000 + 10 * i) + " " + std::to_string(1.0 + 0.01 * i) + "\n";
  const mkxas::Plan p = mkxas::MakePlan(mkxas::ParseColumns(plain), {}, "t");
  EXPECT_EQ(p.energy_col, 3u);
  EXPECT_EQ(p.mu.a, 4u);
  // Labelled, but no energy among them: refused, naming --energy.  An
  // energy of another name whose values do not ascend is none.
  for (const char* rows2 : {"7 2 3\n4 5 6\n", "7 2 6\n4 5 3\n"}) {
    // In the first set of rows Det1 and Gap both ascend (2 to 5, 3 to 6), yet neither is taken:
    // once a file has labels, an ascending column does not become the energy without a name that
    // says so.
    const std::string why = Refusal(std::string("#S 1 zapline\n#L Mon  Det1  Gap\n") + rows2);
    EXPECT_NE(why.find("no energy among its columns (Mon, Det1, Gap"), std::string::npos) << why;
    EXPECT_NE(why.find("--energy N"), std::string::npos) << why;
  }
  // The name would do, but its values go from 6 to 3, so the column is refused like one with no
  // energy in its label.
  EXPECT_NE(Refusal("#S 1 zapline\n#L Mon  Det1  ZapEnergy\n7 2 6\n4 5 3\n").find("no energy among its columns"),
            std::string::npos);
  mkxas::Given mon;
  mon.mu_col = 1;
  // Here ZapEnergy ascends from 11.05 to 11.06 and is accepted. Values below 100 are read as keV,
  // so these stand for 11050 and 11060 eV.
  const mkxas::Plan zap = mkxas::MakePlan(mkxas::ParseColumns("#S 1 zapline\n#L Mon  Det1  ZapEnergy\n7 2 11.05\n4 5 11.06\n"), mon, "t");
  EXPECT_EQ(zap.energy_col, 3u);
  EXPECT_TRUE(zap.energy_kev);
  // The note on the energy comes first in the list, and its text is compared whole, so a change of
  // its wording or place shows here.
  EXPECT_EQ(zap.notes.front(), "energy: column 3 \"ZapEnergy\", by its label, an energy of another name whose values "
                               "ascend; in keV (its values below 100)");
}

TEST(Labels, TransmissionBeforeFluorescenceAndTheOptionForTheOther) {
  const auto all = testsupport::ConventionFixtures();
  // A reference into all, not a copy: all has to outlive its uses below.
  const XasFixture& bare = *std::find_if(all.begin(), all.end(), [](const XasFixture& x) { return x.name == "bare.dat"; });
  const mkxas::Conversion v = mkxas::Convert(mkxas::ParseColumns(bare.text), {}, "bare.dat");
  EXPECT_TRUE(Has(v.notes, "transmission, from the intensities Io and It")) << Joined(v.notes);
  EXPECT_TRUE(Has(v.notes, "the file holds fluorescence too, If/Io of columns 5 and 2: --fluor 5 2 takes it"))
      << Joined(v.notes);
  // The option takes the fluorescence (here without an edge: the file's
  // If is a dark count), and what it names is written with a warning; the
  // element cannot then come from the edge.
  mkxas::Given g;
  // The signal comes first and I0 second, as in --fluor IF I0. A ratio is given the other way
  // round, I0 before I.
  g.fluor = {{5, 2}};
  std::string why = Refusal(bare.text, g);
  EXPECT_NE(why.find("has no edge to tell it from: give --absorber SYM and --edge K|L1|L2|L3"), std::string::npos)
      << why;
  g.absorber = "Mn";
  g.edge = "K";
  // With element and edge both named, nothing has to be read from the curve, so the same columns
  // that were refused above now convert, and the missing edge becomes a warning.
  const mkxas::Conversion w = mkxas::Convert(mkxas::ParseColumns(bare.text), g, "bare.dat");
  EXPECT_EQ(w.plan.mu.what, "If/Io of columns 5 and 2");
  EXPECT_EQ(w.plan.mu.kind, mkxas::Absorption::Kind::kRatio);
  EXPECT_TRUE(Has(w.warnings, "has no edge")) << Joined(w.warnings);
  EXPECT_TRUE(Has(w.notes, "absorber: Mn K edge (6539.0 eV), the element as named, the edge as named"))
      << Joined(w.notes);
}

}  // namespace

namespace {

// Row i holds 8000 + 10i, 100000 - i and 50000 - 7i, so row 1 is "8010 99999 49993": an ascending
// energy beside two falling intensities. The separator and line end can be changed for the CSV and
// CR cases.
std::string Rows3(int n, const std::string& sep = " ", const std::string& end = "\n") {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += std::to_string(8000 + 10 * i) + sep + std::to_string(100000 - i) + sep + std::to_string(50000 - 7 * i) + end;
  return s;
}

TEST(Text, TheDataBlockAndItsLabels) {
  struct Case {
    const char* what;
    std::string text;
    std::string labels;  // joined by "|", "" for none
    // Rows of the chosen block only. A comment between rows does not end a block, so 3 + 3 rows
    // around "# beam refilled" count as 6.
    std::size_t rows;
    std::size_t first_line;
  } cases[] = {
      {"comma labels after a comment mark", "# energy, i0, it\n" + Rows3(5), "energy|i0|it", 5, 2},
      {"a bare CSV header", "energy,i0,it\n" + Rows3(5, ","), "energy|i0|it", 5, 2},
      {"CR LF line ends", "# energy i0 it\r\n" + Rows3(5, " ", "\r\n"), "energy|i0|it", 5, 2},
      {"CR alone", "# energy i0 it\r" + Rows3(5, " ", "\r"), "energy|i0|it", 5, 2},
      {"Fortran exponents", "# e i0 it\n0.8000D+04 1.0E5 5.0e4\n0.8010d+04 1.0E5 4.0e4\n", "e|i0|it", 2, 2},
      {"a doubled semicolon", ";; E I0 It\n" + Rows3(4), "E|I0|It", 4, 2},
      {"an exclamation mark, and a rule", "! E I0 It\n!-----\n" + Rows3(4), "E|I0|It", 4, 3},
      {"a comment line inside the data", "# E I0 It\n" + Rows3(3) + "# beam refilled\n" + Rows3(3), "E|I0|It", 6, 2},
      {"trailing lines after the data", "# E I0 It\n" + Rows3(4) + "# end of scan\nsummary: 4 points\n", "E|I0|It", 4, 2},
      {"the longest block of rows",
       "# settings\n1 2 3 4\n5 6 7 8\n# E I0 It\n" + Rows3(6) + "\n7 8\n9 10\n", "E|I0|It", 6, 5},
      {"a line of words that names nothing", "# FeO on tape\n" + Rows3(4), "", 4, 2},
      {"a line mostly of numbers", "# Offset 0 826.150\n" + Rows3(4), "", 4, 2},
      {"#%cols with a count that does not fit, the line below it does",
       "#%cols: 4 E XMU I0 IT\n# energy i0 it\n" + Rows3(4), "energy|i0|it", 4, 3},
      {"XDI labels filled from the line", "# Column.1: energy eV\n# Column.3: itrans\n# e foo it\n" + Rows3(4),
       "energy|foo|itrans", 4, 4},
      {"SPEC: the scan with the most rows",
       "#S 1 ascan\n#L Energy  I0  It\n" + Rows3(3) + "#S 2 ascan\n#L E  Monitor  Detector\n" + Rows3(5),
       "E|Monitor|Detector", 5, 8},
      {"a quoted label holding blanks", "# \"Mono energy\" \"I zero\" 'It'\n" + Rows3(4), "Mono energy|I zero|It", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const mkxas::Columns cols = mkxas::ParseColumns(c.text);
    std::string got;
    for (const std::string& l : cols.labels) got += (got.empty() ? "" : "|") + l;
    EXPECT_EQ(got, c.labels);
    EXPECT_EQ(cols.rows.size(), c.rows);
    EXPECT_EQ(cols.first_line, c.first_line);
    // Holds for each case, the unlabelled ones too, and so catches a choice of the four-column or
    // two-column rows placed around the longest block.
    EXPECT_EQ(cols.columns(), 3u);
  }
  // Fortran's D exponent read as E.
  const mkxas::Columns f = mkxas::ParseColumns("0.8000D+04 1.5\n0.8010d+04 2.5\n");
  ASSERT_EQ(f.rows.size(), 2u);
  EXPECT_EQ(f.rows[1][0], 8010.0);
  // Nothing of numbers: no rows, and Convert says so.
  EXPECT_TRUE(mkxas::ParseColumns("just text\nand more\n").rows.empty());
  EXPECT_NE(Refusal("just text\n").find("no rows of two or more numbers"), std::string::npos);
  // Numbers alone are not enough: a row needs at least two, an energy and something measured at
  // it.
  EXPECT_NE(Refusal("1\n2\n3\n").find("no rows of two or more numbers"), std::string::npos);
}

}  // namespace

namespace {

// The two files the old edge check refused even with every option named.
TEST(Conventions, TheWeakAndTheSteepEdgeWithTheirOptionsNamed) {
  const auto all = testsupport::ConventionFixtures();
  // Gives back a copy of the fixture's text, since auto drops the reference. The file must be
  // among the fixtures.
  auto text = [&](const std::string& file) {
    return std::find_if(all.begin(), all.end(), [&](const XasFixture& x) { return x.name == file; })->text;
  };
  mkxas::Given g;
  // I0 is column 3 and the transmitted intensity column 4, giving ln(i0/itrans), which rises at
  // the edge.
  g.ratio = {{3, 4}};
  mkxas::Conversion v = mkxas::Convert(mkxas::ParseColumns(text("na2seo4.dat")), g, "na2seo4.dat");
  EXPECT_TRUE(v.warnings.empty()) << Joined(v.warnings);
  EXPECT_EQ(v.edge.kind, mkxas::EdgeCheck::Kind::kRises);
  EXPECT_TRUE(Has(v.notes, "absorption: ln(i0/itrans) of columns 3 and 4, as named")) << Joined(v.notes);
  // Clears the ratio before a column is named, so that only one choice of the absorption is given
  // at a time.
  g = {};
  g.mu_col = 2;
  g.absorber = "Mn";
  g.edge = "K";
  v = mkxas::Convert(mkxas::ParseColumns(text("steep.dat")), g, "steep.dat");
  EXPECT_TRUE(v.warnings.empty()) << Joined(v.warnings);
  EXPECT_EQ(v.edge.kind, mkxas::EdgeCheck::Kind::kRises);
  // The steepest rise need not lie on the tabulated Mn K energy of 6539.0 eV; anything from 6539
  // to 6543 passes.
  EXPECT_NEAR(v.edge.at_ev, 6541, 2.0);
}

}  // namespace

namespace {

TEST(Conventions, TheElementOfADetectorOrAReferenceFoilIsNotTheAbsorbers) {
  std::string rows;
  // The scan is laid out around 8979 eV, the K edge of copper, and the curve rises at 8981, so the
  // spectrum itself points to Cu while the header names only Ge, Fe and Si.
  for (double e : testsupport::ScanOf(8979)) {
    testsupport::Synth s;
    s.e0 = 8981;
    rows += testsupport::Fmt("%.3f", e) + " " + testsupport::Fmt("%.6f", s.Mu(e)) + "\n";
  }
  const mkxas::Conversion v = mkxas::Convert(
      mkxas::ParseColumns("# Detector.element: Ge\n# Reference.element: Fe\n# Mono.crystal element: Si\n# E mu\n" + rows),
      {}, "t.dat");
  // Taking any of the three header fields for the absorber would give Ge, Fe or Si here.
  EXPECT_EQ(v.plan.opt.absorber, "Cu");  // from the edge
  EXPECT_TRUE(Has(v.notes, "the element from the steepest rise")) << Joined(v.notes);
  // The counterpart: an element given under Scan does count as the absorber's. Only the header is
  // read for this, so two rows without an edge are enough.
  EXPECT_EQ(mkxas::ElementOfFile(mkxas::ParseColumns("# Scan.element: Zn\n1 2\n3 4\n")).elements,
            std::vector<std::string>{"Zn"});
}

}  // namespace
