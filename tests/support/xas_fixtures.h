// Text spectra written for the tests, one for each way the beamlines and
// the XAFS programs lay out their files: a measured absorption made here
// (background, edge jump, white line and one shell of EXAFS whose chi(k) is
// a sine of 2kR without phase), written with the labels, comment marks and
// header lines of each convention.  Used by the mkxas tests (what it takes
// from each) and the end-to-end tests (each through mkxas and QEVOMIR's
// automatic road, the transform's peak at R).
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A measured absorption.
struct Synth {
  double e0 = 8979;        // edge, eV (the middle of the rise)
  double base = 1.0;       // background at e0
  double victoreen = 0.0;  // background term victoreen * ((e0/E)^3 - 1): positive falls with E
  double jump = 1.0;       // edge jump at e0
  double white = 0.0;      // white line: a Lorentzian of this height 4 eV above e0
  double r = 2.2;          // the shell's distance, A
  double amp = 0.3;        // its amplitude: chi = amp sin(2kR) exp(-2 s2 k^2) / k
  double s2 = 0.003;       // its disorder, A^2
  double noise = 0.0;      // rms of a fixed pseudo-random noise, absorption units

  // The part of the absorption from the edge (jump, white line, EXAFS).
  double Edge(double e) const {
    const double step = 0.5 + std::atan((e - e0) / 1.0) / M_PI;
    const double shape = std::pow(e0 / e, 2.5);
    double chi = 0;
    if (e > e0) {
      const double k = std::sqrt(0.2624682 * (e - e0));
      chi = amp * std::sin(2 * k * r) * std::exp(-2 * s2 * k * k) / std::max(k, 1.0);
    }
    const double w = e - e0 - 4.0;
    return jump * shape * step * (1 + chi) + white * 4.0 / (w * w + 4.0);
  }
  double Background(double e) const { return base + victoreen * (std::pow(e0 / e, 3) - 1); }
  double Noise(double e) const {
    if (noise == 0) return 0;
    const double x = std::sin(e * 12.9898) * 43758.5453;
    return noise * std::sqrt(12.0) * (x - std::floor(x) - 0.5);
  }
  double Mu(double e) const { return Background(e) + Edge(e) + Noise(e); }
};

// Energies of an EXAFS scan: 5 eV steps from e0 - 200, 0.5 eV steps over
// the edge (e0 - 20 .. e0 + 30), then steps of 0.05 1/A in k up to k_max.
inline std::vector<double> ScanOf(double e0, double k_max = 14.0) {
  std::vector<double> e;
  for (double x = e0 - 200; x < e0 - 20 - 1e-9; x += 5) e.push_back(x);
  for (double x = e0 - 20; x < e0 + 30 - 1e-9; x += 0.5) e.push_back(x);
  for (double k = std::sqrt(0.2624682 * 30); k <= k_max + 1e-9; k += 0.05) e.push_back(e0 + k * k / 0.2624682);
  return e;
}

inline std::string Fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// Detector counts of a transmission measurement: i0 with a slow drift,
// it = i0 exp(-mu).
inline double I0(double e) { return 1.0e5 * (1.0 + 0.05 * std::sin(e / 300.0)); }

// A file made for the tests: its text, and what mkxas should take from it.
struct XasFixture {
  std::string name;        // also the file name
  std::string convention;  // what it shows
  std::string text;
  std::string labels_from;  // mkxas's "labels:" line, "" for a file without labels
  std::string absorption;   // what mkxas takes ("ln(I0/I1) of columns 3 and 4")
  std::string absorber, edge;
  std::string element_from;  // the start of what mkxas says of the element's source
  double r = 0;              // the shell's distance (the transform's peak), A
  std::vector<double> energies;        // eV, as written
  std::function<double(double)> mu;    // the absorption mkxas should form at an energy
};

// The rows of a spectrum: row(e) gives the text of one row.
inline std::string Rows(const std::vector<double>& energies, const std::function<std::string(double)>& row) {
  std::string s;
  for (double e : energies) s += row(e) + "\n";
  return s;
}

inline std::vector<XasFixture> ConventionFixtures() {
  std::vector<XasFixture> f;
  auto g = [](double v) { return Fmt("%.6g", v); };
  auto e3 = [](double v) { return Fmt("%.3f", v); };

  {  // Labels on the last comment line; the element from a line "Ni K-edge".
    Synth s;
    s.e0 = 8333, s.base = 0.4, s.victoreen = 0.3, s.r = 2.49;
    f.push_back({"comment.dat", "labels on a comment line",
                 "# Ni K-edge, Ni foil at room temperature\n# measured in transmission\n#------------\n"
                 "#   energy     mu       i0\n" +
                     Rows(ScanOf(s.e0), [&](double e) { return e3(e) + "  " + g(s.Mu(e)) + "  " + g(I0(e)); }),
                 "the line before the data", "column 2 \"mu\"", "Ni", "K", "from the file (the line", 2.49, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // A bare label line after header lines without comment marks (the
     // MRCAT and XDAC writers); the element from the edge (MnO2: the rise
     // 16 eV above the tabulated edge).
    Synth s;
    s.e0 = 6555, s.base = 0.3, s.victoreen = 0.5, s.jump = 0.8, s.r = 1.90;
    std::string t =
        "MRCAT_XAFS V0.4 Datafile\n\"mno2.002\" created at APS 10BM on Tue Jul  9 15:35:15 2019 CDT\n"
        "Ring energy= 7.00 GeV\nE0= 6540.00\nNUM_REGIONS= 1\n\nOffsets= 11317.00 11302.00 26173.00 14775.00\n"
        "MnO2 on kapton tape\n3000 x 806\n-------------------------------------------\n"
        "   energy       Io       It     Iref       If \n";
    t += Rows(ScanOf(s.e0), [&](double e) {
      const double i0 = I0(e);
      return Fmt("%.4f", e) + " " + Fmt("%.0f", i0) + " " + Fmt("%.0f", i0 * std::exp(-s.Mu(e))) + " " +
             Fmt("%.0f", 0.5 * i0 * std::exp(-s.Mu(e) - 1.0)) + " " + Fmt("%.0f", 20 + 0.001 * i0);
    });
    f.push_back({"bare.dat", "a bare label line", t, "the line before the data", "ln(Io/It) of columns 2 and 3",
                 "Mn", "K", "from the steepest rise", 1.90, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // ";" comments (GSE's scan files): labels P1 D1 D2 standing for the
     // names given in braces.
    Synth s;
    s.e0 = 9663, s.base = 0.8, s.victoreen = 0.4, s.jump = 0.6, s.r = 1.98;
    std::string t =
        "; Epics Scan 1 dimensional scan file Ver 1.1\n; scan began at time: Thu Apr 10 16:50:32 2008\n"
        ";=====================================================\n; column labels:\n"
        "; P1 = {Energy} --> 13BMA:E:Energy.VAL\n; P2 = {Scaler Count Time} --> 13BMD:scaler1.TP\n"
        "; D1 = {I0}  --> 13BMD:scaler1_calc2.VAL\n; D2 = {I1}  --> 13BMD:scaler1_calc3.VAL\n"
        ";--------------------------------------------\n;  P1 P2 D1 D2\n";
    t += Rows(ScanOf(s.e0), [&](double e) {
      return Fmt("%16.3f", e) + "       1.000000 " + Fmt("%14.1f", I0(e)) + " " + Fmt("%14.1f", I0(e) * std::exp(-s.Mu(e)));
    });
    f.push_back({"gse.001", "; comments and labels standing for names in braces", t, "the line before the data",
                 "ln(I0/I1) of columns 3 and 4", "Zn", "K", "from the steepest rise", 1.98, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // A "Column Headings:" block: labels in cells of 21 characters whose
     // words hold blanks (the LabVIEW panel of APS 20-BM).
    Synth s;
    s.e0 = 7122, s.base = 0.2, s.victoreen = 0.8, s.jump = 1.3, s.r = 2.10;
    std::string t =
        "#1-D Scan File created  8/10/01  11:10 AM by LabVIEW Control Panel \n#\n# User Comment:\n"
        "# FeO 4 layers on tape\n#\n# Detector Names / PVs:\n# I0/pncbm:scaler1_netA.B  I1/pncbm:scaler1_netA.C\n"
        "#\n# Column Headings:\n"
        "#Mono Energy *        Scaler preset time * I0                   I1                   If                   \n";
    t += Rows(ScanOf(s.e0), [&](double e) {
      return Fmt("%21.8f", e) + Fmt("%22.8f", 1.0) + Fmt("%22.8f", I0(e)) + Fmt("%22.8f", I0(e) * std::exp(-s.Mu(e))) +
             Fmt("%22.8f", -849.4);
    });
    f.push_back({"headings.dat", "a Column Headings block", t, "the line before the data",
                 "ln(I0/I1) of columns 3 and 4", "Fe", "K", "from the steepest rise", 2.10, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // Labels split by tabs, one holding a blank; "Element:" and "Edge:".
    Synth s;
    s.e0 = 7709, s.base = 0.5, s.victoreen = 0.2, s.r = 2.50;
    std::string t = "# Facility: NSLS-II\n# Beamline: ISS (8-ID)\n# Element: Co\n# Edge: K\n"
                    "# Start time: 2019-02-06 12:52:53\n#\n# Energy\tCount time\tI0\tIt\n";
    t += Rows(ScanOf(s.e0), [&](double e) {
      return e3(e) + "\t1.0\t" + g(I0(e)) + "\t" + g(I0(e) * std::exp(-s.Mu(e)));
    });
    f.push_back({"tabs.dat", "labels split by tabs", t, "the line before the data", "ln(I0/It) of columns 3 and 4",
                 "Co", "K", "from the file (Element: Co)", 2.50, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // Labels split by runs of blanks, words holding single blanks; the
     // fluorescence only; the element from the edge.
    Synth s;
    s.e0 = 4966, s.base = 0.05, s.victoreen = 0.0, s.jump = 1.0, s.r = 1.95, s.white = 0.3;
    std::string t = "# Ti in glass, fluorescence\n#  Mono Energy   Scaler preset time   I0 counts   If counts\n";
    t += Rows(ScanOf(s.e0), [&](double e) {
      return e3(e) + "   1   " + g(I0(e)) + "   " + g(0.02 * I0(e) * s.Mu(e));
    });
    f.push_back({"blanks.dat", "labels split by runs of blanks", t, "the line before the data",
                 "If counts/I0 counts of columns 4 and 3", "Ti", "K", "from the steepest rise", 1.95, ScanOf(s.e0), [s](double e) { return 0.02 * s.Mu(e); }});
  }
  {  // The .xmu header: #%cols, #%atom, #%edge, #%name, #%beam, #%date.
    Synth s;
    s.e0 = 11564, s.base = 0.3, s.victoreen = 0.2, s.jump = 1.4, s.white = 0.8, s.r = 2.77;
    std::string t = "#%name: Pt foil\n#%atom: Pt\n#%edge: L3\n#%beam: APS 13ID, vert slits = 0.3mm\n"
                    "#%date: Tue Jun 26 22:27:31 2001\n#%cols: 418 E XMU I0\n#------------------------\n";
    t += Rows(ScanOf(s.e0), [&](double e) { return e3(e) + "  " + g(s.Mu(e)) + "  " + g(I0(e)); });
    f.push_back({"pt.xmu", "#%cols and the .xmu header", t, "the #%cols line", "column 2 \"XMU\"", "Pt", "L3",
                 "from the file (atom: Pt)", 2.77, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // A SPEC file: the #L line, labels split by two blanks, one of two
     // words; energies in keV.
    Synth s;
    s.e0 = 11103, s.base = 0.6, s.victoreen = 0.3, s.jump = 0.9, s.r = 2.45;
    std::string t = "#F ge.spec\n#E 1152210000\n#D Thu Apr 13 10:30:00 2006\n\n#S 1  ascan  energy 10.9 11.9  400 1\n"
                    "#D Thu Apr 13 10:30:00 2006\n#T 1  (Seconds)\n#N 5\n#L Energy (keV)  Counter 1  I0  I1  Seconds\n";
    t += Rows(ScanOf(s.e0), [&](double e) {
      return Fmt("%.6f", e / 1000) + " 7 " + g(I0(e)) + " " + g(I0(e) * std::exp(-s.Mu(e))) + " 1";
    });
    t += "#C Thu Apr 13 10:45:00 2006.  Scan aborted after 0 points.\n";
    f.push_back({"ge.spec", "a SPEC #L line", t, "the #L line", "ln(I0/I1) of columns 3 and 4", "Ge", "K",
                 "from the steepest rise", 2.45, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // A compound as the atom: Fe2O3 gives Fe, the element whose edge lies
     // in the scan.
    Synth s;
    s.e0 = 7124, s.base = 0.4, s.victoreen = 0.6, s.r = 1.95;
    std::string t = "#%name: Fe2O3 powder  Room Temperature\n#%atom: Fe2O3\n#%edge: K\n#------------------------\n"
                    "#   energy     mu       i0\n";
    t += Rows(ScanOf(s.e0), [&](double e) { return e3(e) + "  " + g(s.Mu(e)) + "  " + g(I0(e)); });
    f.push_back({"fe2o3.xmu", "a compound as the atom", t, "the line before the data", "column 2 \"mu\"", "Fe", "K",
                 "from the file (atom: Fe2O3, its element with an edge inside the scan)", 1.95, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // Two columns, nothing else: the element from the edge alone (Pt L3).
    Synth s;
    s.e0 = 11566, s.base = 0.3, s.victoreen = 0.3, s.jump = 1.2, s.white = 0.7, s.r = 2.70, s.noise = 0.0005;
    f.push_back({"plain.txt", "an element found only from the edge",
                 Rows(ScanOf(s.e0), [&](double e) { return Fmt("%.2f", e) + " " + Fmt("%.6f", s.Mu(e)); }), "",
                 "column 2", "Pt", "L3", "from the steepest rise", 2.70, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // A weak edge with a strong white line on a falling background
     // (Na2SeO4 in transmission: a step of 0.17 on a total near 1.5), the
     // element from the edge told from Tl L3 by the sample's formula.
    Synth s;
    s.e0 = 12662, s.base = 1.45, s.victoreen = 0.6, s.jump = 0.17, s.white = 0.45, s.r = 1.65, s.amp = 0.25,
    s.noise = 0.0003;
    std::string t = "# Sample: Na2SeO4\n# measured at beamline 13-BM-D, room temperature\n#----\n"
                    "#   energy       time                i0           itrans\n";
    t += Rows(ScanOf(s.e0), [&](double e) {
      return Fmt("%16.2f", e) + "       2.000000 " + Fmt("%14.1f", I0(e)) + " " + Fmt("%14.1f", I0(e) * std::exp(-s.Mu(e)));
    });
    f.push_back({"na2seo4.dat", "a weak edge with a white line on a falling background", t,
                 "the line before the data", "ln(i0/itrans) of columns 3 and 4", "Se", "K", "from the steepest rise",
                 1.65, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // An edge on a steep background: the level 15-60 eV above the edge
     // below the level as far below it; "!" comments.
    Synth s;
    s.e0 = 6541, s.base = 2.4, s.victoreen = 2.2, s.jump = 0.05, s.r = 2.00, s.amp = 0.3;
    std::string t = "! tricarbonyl manganese, dilute, in transmission\n! E        mu\n";
    t += Rows(ScanOf(s.e0), [&](double e) { return Fmt("%.2f", e) + "  " + Fmt("%.6f", s.Mu(e)); });
    f.push_back({"steep.dat", "an edge on a steep background", t, "the line before the data", "column 2 \"mu\"",
                 "Mn", "K", "from the steepest rise", 2.00, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // A doubled comment mark, the fluorescence only (the transmission
     // beside it flat), "Element:" and "Edge:" lines.
    Synth s;
    s.e0 = 11869, s.base = 0.02, s.victoreen = 0.0, s.jump = 1.0, s.r = 1.70;
    std::string t = "# Beamline: ISS (8-ID)\n# Element: As\n# Edge: K\n# E0: 11867\n#\n# # energy  i0  ir  it  iff\n";
    t += Rows(ScanOf(s.e0), [&](double e) {
      return e3(e) + " " + g(-1e-10 * I0(e)) + " " + g(-1.3e-11 * I0(e)) + " " + g(-1.7e-11 * I0(e)) + " " +
             g(-1e-12 * I0(e) * s.Mu(e));
    });
    f.push_back({"iff.dat", "a doubled comment mark, fluorescence", t, "the line before the data",
                 "iff/i0 of columns 5 and 2", "As", "K", "from the file (Element: As)", 1.70, ScanOf(s.e0), [s](double e) { return 0.01 * s.Mu(e); }});
  }
  {  // Quoted labels after a marker ("#(1)"), commas between the numbers.
    Synth s;
    s.e0 = 8982, s.base = 0.4, s.victoreen = 0.3, s.r = 2.54;
    std::string t = "# CLS Data Acquisition\n#(1)\t\"Event-ID\"\t\"Energy\"\t\"I0\"\t\"It\"\n";
    int n = 0;
    t += Rows(ScanOf(s.e0), [&](double e) {
      return std::to_string(++n) + ", " + e3(e) + ", " + g(I0(e)) + ", " + g(I0(e) * std::exp(-s.Mu(e)));
    });
    f.push_back({"quoted.dat", "quoted labels", t, "the line of quoted labels", "ln(I0/It) of columns 3 and 4", "Cu",
                 "K", "from the steepest rise", 2.54, ScanOf(s.e0), [s](double e) { return s.Mu(e); }});
  }
  {  // One label a line after "Data:" (SSRL's collector); the achieved
     // energy before the requested one.
    Synth s;
    s.e0 = 25520, s.base = 0.5, s.victoreen = 0.2, s.jump = 0.7, s.r = 2.88;
    std::string t = "SSRL   EXAFS Data Collector 1.3\nSun May 21 00:13:57 2006\nPTS:        455 COLS:          5\n"
                    "Ag foil\n\nWeights: \n 1.000  1.000  1.000  1.000  1.000 \nOffsets: \n 0.000  0.000  0.000  144.200  133.500 \n"
                    "Data: \nReal time clock   \nRequested Energy  \nAchieved Energy   \nI0                \nI1                \n\n";
    t += Rows(ScanOf(s.e0, 12), [&](double e) {
      return " 1.000  " + Fmt("%.3f", std::round(e)) + "  " + e3(e) + "  " + g(I0(e)) + "  " + g(I0(e) * std::exp(-s.Mu(e)));
    });
    f.push_back({"ssrl.dat", "one label a line", t, "the lines after \"Data:\"", "ln(I0/I1) of columns 4 and 5", "Ag",
                 "K", "from the steepest rise", 2.88, ScanOf(s.e0, 12), [s](double e) { return s.Mu(e); }});
  }
  return f;
}

}  // namespace testsupport
