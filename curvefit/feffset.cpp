// FEFFSET: FEFF path files as theory tables: the file choice (FEFFSEL), the
// header check (FEFFHEAD) with its summary box (FEFFINFO) and the loader of
// the data columns (FEFFTABLE).
//
// A file is read whole into its lines and parsed there, so that no read
// goes past the end of the file or past the lines a header has.
#include "curvefit/feffset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "curvefit/detail/columns.h"
#include "curvefit/detail/texts.h"
#include "library/dectab.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "library/numeric.h"
#include "library/prompts.h"
#include "library/theory.h"
#include "pc98/sjistext.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace curvefit {

using pc98::literals::operator""_sj;

namespace {

namespace t = detail::text;

constexpr int kChannel = 4;
constexpr char kColumnHeader[] = "k   real[2*phc]   mag[feff]  phase[feff]";

// Box glyphs.
constexpr auto& kTopLeft = "┌"_sj;
constexpr auto& kTopRight = "┐"_sj;
constexpr auto& kBottomLeft = "└"_sj;
constexpr auto& kBottomRight = "┘"_sj;
constexpr auto& kHorizontal = "─"_sj;
constexpr auto& kVertical = "│"_sj;
constexpr std::size_t kBoxWidth = 80;

// The name last chosen (for the run).
std::string last_name;

// MID$(s, pos, len) with pos from 1; "" beyond the end.
std::string Mid(const std::string& s, std::size_t pos, std::size_t len = std::string::npos) {
  if (pos < 1 || pos > s.size()) return {};
  return s.substr(pos - 1, len);
}

// The value of a fixed-column field: blanks are skipped anywhere, reading
// stops at the first character that cannot continue the number.
double FieldValue(const std::string& field) {
  std::string packed;
  for (char c : field)
    if (c != ' ') packed += c;
  return rt::Val(packed);
}

// A value rounded to a 16-bit integer; false when it does not fit.
bool ToInt16(double v, std::int16_t& out) {
  if (!(std::abs(v) < 32767.5)) return false;
  out = rt::CInt16(v);
  return true;
}

// A header line without the comment mark that FEFF 6 may put in front.
std::string_view Uncommented(std::string_view line) {
  if (!line.empty() && line[0] == '#') line.remove_prefix(1);
  return line;
}

// The list items of a line: separated by blanks or commas.
std::vector<std::string> Items(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool IsNumber(const std::string& item) { return !item.empty() && rt::NumberPrefix(item) == item.size(); }

// The first four numbers of a data row; false when the line is not a row of
// at least four numbers.
bool DataRow(const std::string& line, double (&v)[4]) {
  const std::vector<std::string> items = Items(line);
  if (items.size() < 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (!IsNumber(items[static_cast<std::size_t>(i)])) return false;
    v[i] = rt::Val(items[static_cast<std::size_t>(i)]);
  }
  return true;
}

// Index of the first line from `from` that contains the column header, or
// lines.size().
std::size_t FindColumnHeader(const std::vector<std::string>& lines, std::size_t from) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (rt::InStr(lines[i], kColumnHeader) != 0) return i;
  return lines.size();
}

// The number of data rows from line `first` on.
std::size_t CountRows(const std::vector<std::string>& lines, std::size_t first) {
  std::size_t n = 0;
  double v[4];
  while (first + n < lines.size() && DataRow(lines[first + n], v)) ++n;
  return n;
}

// Every line of the file open on the channel; the channel is closed.
std::vector<std::string> ReadLines() {
  std::vector<std::string> lines;
  while (!rt::Eof(kChannel)) lines.push_back(rt::LineInput(kChannel));
  rt::Close(kChannel);
  return lines;
}

std::string Cut(const std::string& s, std::size_t n) { return detail::CutColumns(s, n); }

// Pads a box row with blanks up to column col (nothing when it is there
// already).
void ToColumn(std::string& row, std::size_t col) {
  if (row.size() + 1 < col) row.append(col - 1 - row.size(), ' ');
}

// A row of the box: the left line, the text cut to end before column 79,
// blanks up to it and the right line.
void BoxRow(const std::string& text) {
  std::string row = kVertical + Cut(text, kBoxWidth - 4);
  ToColumn(row, kBoxWidth - 1);
  rt::Print(row + kVertical);
}

std::string Plain(float x) { return rt::STR(x) + " "; }
std::string Plain(int x) { return rt::STR(x) + " "; }

}  // namespace

namespace detail {

void ResetFeffset() { last_name.clear(); }

bool ParseFeffHeader(const std::vector<std::string>& lines, FeffHeader& h) {
  h = FeffHeader{};
  if (lines.empty()) return false;
  // Line 1: " Feff" beyond column 40; FEFF 8 writes the version straight
  // after it ("Feff8L"), FEFF 6 after one or two blanks.
  const std::string& first = lines[0];
  std::size_t p = rt::InStr(first, " Feff", 41);
  while (p != 0 && p + 5 <= first.size() && !std::isalnum(static_cast<unsigned char>(first[p + 4])) &&
         first[p + 4] != ' ')
    p = rt::InStr(first, " Feff", p + 1);
  if (p == 0) return false;
  h.titles[1] = rt::RTrim(first.substr(0, p));
  h.version = rt::Trim(Mid(first, p + 5));

  // Further titles up to the absorber line.
  std::size_t i = 1;
  int n_titles = 1;
  for (;; ++i) {
    if (i >= lines.size()) return false;
    const std::size_t at = rt::InStr(lines[i], "Abs   Z=");
    if (at == 1 || at == 2) break;
    if (n_titles < kFeffTitles) h.titles[static_cast<std::size_t>(++n_titles)] = rt::RTrim(lines[i]);
  }

  // The absorber.
  const std::string& abs = lines[i];
  const std::size_t pa = rt::InStr(abs, "Abs   Z=");
  std::int16_t z = 0;
  if (!ToInt16(FieldValue(Mid(abs, pa + 8, 2)), z)) return false;
  h.potentials[0].symbol = lib::ELEMSYM(z);
  h.potentials[0].radius1 = static_cast<float>(FieldValue(Mid(abs, pa + 15, 7)));
  h.potentials[0].radius2 = static_cast<float>(FieldValue(Mid(abs, pa + 26, 7)));
  const std::size_t shell = rt::InStr(abs, "shell");
  if (shell < 4) return false;
  h.edge = Mid(abs, shell - 3, 2);

  // The potentials.
  for (++i; i < lines.size() && rt::InStr(lines[i], "Pot") != 0; ++i) {
    if (h.n_potentials >= kFeffPotentials) continue;
    const std::string& line = lines[i];
    const std::size_t pp = rt::InStr(line, "Pot");
    FeffPotential& pot = h.potentials[static_cast<std::size_t>(++h.n_potentials)];
    std::int16_t zp = 0;
    if (!ToInt16(FieldValue(Mid(line, pp + 3)), pot.number) || !ToInt16(FieldValue(Mid(line, pp + 8, 2)), zp))
      return false;
    pot.symbol = lib::ELEMSYM(zp);
    pot.radius1 = static_cast<float>(FieldValue(Mid(line, pp + 15, 7)));
    pot.radius2 = static_cast<float>(FieldValue(Mid(line, pp + 26, 7)));
  }

  // The line that ended the list, then up to the path line (FEFF 6 has one
  // line between them, FEFF 8 two).
  for (++i;; ++i) {
    if (i >= lines.size()) return false;
    if (rt::InStr(lines[i], "Path ") != 0) break;
  }
  const std::size_t pq = rt::InStr(lines[i], "Path ");
  if (!ToInt16(FieldValue(Mid(lines[i], pq + 4, 7)), h.path)) return false;

  // One line skipped, then nleg, degeneracy, reff.
  i += 2;
  if (i >= lines.size()) return false;
  const std::vector<std::string> legs = Items(Uncommented(lines[i]));
  if (legs.size() < 3 || !ToInt16(rt::Val(legs[0]), h.nleg) || !ToInt16(rt::Val(legs[1]), h.degeneracy))
    return false;
  h.reff_angstrom = static_cast<float>(rt::Val(legs[2]));
  if (h.nleg < 1) return false;

  // The line after it skipped, then the atoms.
  i += 2;
  if (i + static_cast<std::size_t>(h.nleg) > lines.size()) return false;
  for (int a = 0; a < h.nleg; ++a, ++i) {
    const std::vector<std::string> it = Items(Uncommented(lines[i]));
    FeffAtom atom;
    if (it.size() < 4 || !ToInt16(rt::Val(it[3]), atom.potential)) return false;
    atom.x = static_cast<float>(rt::Val(it[0]));
    atom.y = static_cast<float>(rt::Val(it[1]));
    atom.z = static_cast<float>(rt::Val(it[2]));
    h.atoms.push_back(atom);
  }

  // The column header, then the data rows.
  if (i >= lines.size() || rt::InStr(lines[i], kColumnHeader) == 0) return false;
  h.data_count = static_cast<std::int16_t>(std::min<std::size_t>(CountRows(lines, i + 1), kFeffRows));
  return true;
}

}  // namespace detail

std::int16_t FEFFSEL(std::string& name) {
  rt::Place here("FEFFSEL");
  name = last_name;
  lib::KEYCLEAR(2, 6);
  rt::SetKey(1, "*SKIP");
  rt::SetKey(7, "*.*");
  rt::SetKey(8, "FEFF*.DAT");
  rt::SetKey(9, "*.DAT");
  for (;;) {
    rt::KeyOn();
    rt::SetKey(10, name);
    name = rt::InputItem(t::kFeffPrompt);
    if (rt::InStr(rt::UCase(name), "*SKIP") != 0) {
      rt::KeyOff();
      return 0;
    }
    std::string path = lib::PARDIR() + name;
    std::string mode = "I";
    lib::OPNFILE(path, mode, kChannel);
    if (mode.empty()) break;
  }
  rt::KeyOff();
  const std::int16_t result = FEFFHEAD();
  last_name = name;
  return result;
}

std::int16_t FEFFHEAD() {
  rt::Place here("FEFFHEAD");
  const std::vector<std::string> lines = ReadLines();
  FeffHeader h;
  if (!detail::ParseFeffHeader(lines, h)) {
    rt::Beep();
    rt::Print(t::kNotFeff);
    lib::ANYKEY();
    return 0;
  }
  FEFFINFO(h);
  return -1;
}

void FEFFINFO(const FeffHeader& h) {
  rt::Print();
  // Top: the version, the box title and the line up to column 80; a long
  // version takes the place of the line first, then is cut.
  const std::string title = t::kFeffBoxTitle;
  std::string head = kTopLeft + std::string(" Feff ") + h.version;
  ToColumn(head, 15);
  const std::size_t fixed = title.size() + 2;  // the corner at the right
  if (head.size() + fixed > kBoxWidth) {
    head = Cut(head, kBoxWidth - fixed);
    ToColumn(head, 15);
  }
  if ((kBoxWidth - head.size() - fixed) % 2 != 0) head += ' ';  // the line glyphs take two columns
  const std::size_t glyphs = std::min<std::size_t>(21, (kBoxWidth - head.size() - fixed) / 2);
  std::string top = head + title;
  for (std::size_t g = 0; g < glyphs; ++g) top += kHorizontal;
  rt::Print(top + kTopRight);

  BoxRow(t::kFeffTitle + h.titles[1]);
  for (int i = 2; i <= kFeffTitles && !h.titles[static_cast<std::size_t>(i)].empty(); ++i)
    BoxRow(std::string(11, ' ') + h.titles[static_cast<std::size_t>(i)]);
  BoxRow(t::kFeffAbsorber + h.potentials[0].symbol + t::kFeffEdge + h.edge);
  for (int i = 1; i <= h.n_potentials && i <= kFeffPotentials; ++i) {
    const FeffPotential& p = h.potentials[static_cast<std::size_t>(i)];
    std::string row = t::kFeffPotential + lib::DECTAB(3, p.number);
    ToColumn(row, 28 - 2);
    BoxRow(row + t::kFeffElement + p.symbol);
  }
  {
    std::string row = t::kFeffLegs + Plain(h.nleg) + t::kFeffDegeneracy + Plain(h.degeneracy);
    ToColumn(row, 30 - 2);
    BoxRow(row + t::kFeffReff + Plain(h.reff_angstrom) + t::kFeffPath + Plain(h.path) + ")");
  }
  for (std::size_t a = 1; a < h.atoms.size(); ++a) {
    const FeffAtom& at = h.atoms[a];
    std::string row = t::kFeffAtom + lib::DECTAB(3, static_cast<float>(a)) + "  (" + lib::DECTAB(4, at.x);
    ToColumn(row, 26 - 2);
    row += "," + lib::DECTAB(4, at.y);
    ToColumn(row, 37 - 2);
    row += "," + lib::DECTAB(4, at.z);
    ToColumn(row, 48 - 2);
    BoxRow(row + t::kFeffAtomPot + Plain(at.potential));
  }
  BoxRow(t::kFeffDataCount + Plain(h.data_count));
  std::string bottom = kBottomLeft;
  for (int g = 0; g < 38; ++g) bottom += kHorizontal;
  rt::Print(bottom + kBottomRight);
}

void FEFFTABLE(const std::string& name, rt::Array<float>& k, rt::Array<float>& real2phc,
               rt::Array<float>& mag, rt::Array<float>& phase, std::int16_t& count) {
  rt::Place here("FEFFTABLE");
  std::string path = lib::PARDIR() + name;
  for (;;) {
    std::string mode = "I";
    lib::OPNFILE(path, mode, kChannel);
    if (mode.empty()) break;
  }
  const std::vector<std::string> lines = ReadLines();
  const std::size_t header = FindColumnHeader(lines, 0);
  const std::size_t first = header + 1;
  count = header < lines.size() ? static_cast<std::int16_t>(std::min<std::size_t>(CountRows(lines, first), kFeffRows))
                                : 0;
  if (count == 0) return;
  k.redim(1, count);
  real2phc.redim(1, count);
  mag.redim(1, count);
  phase.redim(1, count);
  for (int r = 1; r <= count; ++r) {
    double v[4];
    DataRow(lines[first + static_cast<std::size_t>(r - 1)], v);
    k(r) = static_cast<float>(v[0]) + 0.0f;  // -0.000 is k = 0
    real2phc(r) = static_cast<float>(v[1]);
    mag(r) = static_cast<float>(v[2]);
    phase(r) = static_cast<float>(v[3]);
  }
}

}  // namespace curvefit
