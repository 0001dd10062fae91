// mkxas: the header fields a columns file gives: d spacing, sample,
// beamline, date and time, and what it says of the element and edge.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/mkxas/mkxas.h"

namespace mkxas {

namespace {

bool TwoDigits(const std::string& s, std::size_t at) {
  return at + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) &&
         std::isdigit(static_cast<unsigned char>(s[at + 1]));
}

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

// hh:mm:ss (or hh:mm) at the start of w.
bool Clock(const std::string& w, std::string& time) {
  if (!(TwoDigits(w, 0) || (w.size() > 1 && std::isdigit(static_cast<unsigned char>(w[0])) && w[1] == ':'))) return false;
  int h = 0, m = 0, s = 0;
  const int got = std::sscanf(w.c_str(), "%d:%d:%d", &h, &m, &s);
  if (got < 2 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 60) return false;
  time = Two(h) + ":" + Two(m) + ":" + Two(got == 3 ? s : 0);
  return true;
}

// A date and time as the writers put them: ISO 8601 ("2001-06-26T22:27:31"),
// C's ctime ("Tue Jun 26 22:27:31 2001", a zone between time and year
// passed over), or numbers with slashes when day and month cannot be
// mistaken ("26/06/2001 22:27", "06/26/2001").  False when none of these.
bool DateTime(const std::string& text, std::string& date, std::string& time) {
  date.clear();
  time.clear();
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  if (w.empty()) return false;
  // ISO.
  for (std::size_t k = 0; k < w.size(); ++k) {
    const std::string& x = w[k];
    if (x.size() >= 10 && TwoDigits(x, 0) && TwoDigits(x, 2) && x[4] == '-' && TwoDigits(x, 5) && x[7] == '-' &&
        TwoDigits(x, 8)) {
      const int mo = std::atoi(x.substr(5, 2).c_str()), d = std::atoi(x.substr(8, 2).c_str());
      if (mo < 1 || mo > 12 || d < 1 || d > 31) return false;
      date = x.substr(2, 2) + "-" + x.substr(5, 2) + "-" + x.substr(8, 2);
      if (x.size() > 11 && (x[10] == 'T' || x[10] == 't')) Clock(x.substr(11), time);
      else if (k + 1 < w.size()) Clock(w[k + 1], time);
      return true;
    }
  }
  // ctime: a month's name, the day, then a clock and a year.
  static constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  for (std::size_t k = 0; k + 1 < w.size(); ++k) {
    const std::string m = Lower(w[k].substr(0, 3));
    int month = 0;
    for (int i = 0; i < 12; ++i)
      if (w[k].size() >= 3 && m == kMonths[i]) month = i + 1;
    if (month == 0) continue;
    const int day = std::atoi(w[k + 1].c_str());
    if (day < 1 || day > 31 || !std::isdigit(static_cast<unsigned char>(w[k + 1][0]))) continue;
    for (std::size_t j = k + 2; j < w.size(); ++j) {
      if (time.empty() && Clock(w[j], time)) continue;
      if (w[j].size() == 4 && std::isdigit(static_cast<unsigned char>(w[j][0])) && std::atoi(w[j].c_str()) > 1900) {
        date = w[j].substr(2, 2) + "-" + Two(month) + "-" + Two(day);
        return true;
      }
    }
    time.clear();
  }
  // Numbers with slashes.
  for (std::size_t k = 0; k < w.size(); ++k) {
    int a = 0, b = 0, y = 0;
    char tail = 0;
    if (std::sscanf(w[k].c_str(), "%d/%d/%d%c", &a, &b, &y, &tail) != 3) continue;
    int day = 0, month = 0;
    if (a > 12 && b <= 12) day = a, month = b;
    else if (b > 12 && a <= 12) day = b, month = a;
    else if (a == b) day = month = a;
    if (month < 1 || day < 1 || day > 31 || y < 1900) return false;
    date = Two(y) + "-" + Two(month) + "-" + Two(day);
    if (k + 1 < w.size()) Clock(w[k + 1], time);
    return true;
  }
  return false;
}

// The text up to a comma or semicolon ("APS 13ID, vert slits" -> "APS 13ID").
std::string FirstPart(const std::string& s) {
  std::string out = s.substr(0, s.find_first_of(",;"));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool IsSymbol(const std::string& s) {
  for (const EdgeRow& row : kEdgeTable)
    if (s == row.symbol) return true;
  return false;
}

// The elements of a chemical formula ("Fe2O3" -> Fe, O; "Cu(OH)2"); with
// any_case also a symbol alone in any case ("FE"); empty when the word is
// neither.
std::vector<std::string> Formula(const std::string& w, bool any_case = true) {
  std::vector<std::string> out;
  if (any_case && w.size() <= 2 && !w.empty()) {
    std::string s = w;
    s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (s.size() == 2) s[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
    if (IsSymbol(s)) return {s};
  }
  for (std::size_t i = 0; i < w.size();) {
    const unsigned char ch = static_cast<unsigned char>(w[i]);
    if (std::isupper(ch)) {
      std::string two = w.substr(i, 2), one = w.substr(i, 1);
      std::string sym;
      if (two.size() == 2 && std::islower(static_cast<unsigned char>(two[1])) && IsSymbol(two)) sym = two;
      else if (IsSymbol(one)) sym = one;
      else return {};
      if (std::find(out.begin(), out.end(), sym) == out.end()) out.push_back(sym);
      i += sym.size();
    } else if (std::isdigit(ch) || ch == '.' || ch == '(' || ch == ')') {
      ++i;
    } else {
      return {};
    }
  }
  return out;
}

std::string FirstWord(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  std::string w = s.substr(b, s.find_first_of(" \t,;", b) - b);
  while (!w.empty() && !std::isalnum(static_cast<unsigned char>(w.back())) && w.back() != ')') w.pop_back();
  return w;
}

}  // namespace

// The edge names: "K", "L1", "L2", "L3" from the spellings people use
// ("k", "K-edge", "L-III", "LIII", "L_3"); anything else in capitals.
std::string EdgeName(const std::string& s) {
  std::string t;
  for (char ch : s)
    if (std::isalnum(static_cast<unsigned char>(ch))) t.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
  if (t.size() > 4 && t.compare(t.size() - 4, 4, "EDGE") == 0) t.resize(t.size() - 4);
  if (t == "LIII") return "L3";
  if (t == "LII") return "L2";
  if (t == "LI") return "L1";
  return t;
}

FileElement ElementOfFile(const Columns& c) {
  FileElement f;
  auto last_part = [&](const std::string& k) {
    const std::string s = MetaKey(k);
    return s.substr(s.find_last_of('.') == std::string::npos ? 0 : s.find_last_of('.') + 1);
  };
  // Keys: the XDI and .xmu ones first, then any "...element", "...atom",
  // "...absorber", "...edge".
  for (int pass = 0; pass < 2 && f.elements.empty(); ++pass)
    for (const auto& [k, v] : c.meta) {
      const std::string s = MetaKey(k), p = last_part(k);
      // Not the element of a detector, a crystal, a filter or a reference foil.
      const bool other = s.find("detector") != std::string::npos || s.find("mono") != std::string::npos ||
                         s.find("crystal") != std::string::npos || s.find("analy") != std::string::npos ||
                         s.find("filter") != std::string::npos || s.find("ref") != std::string::npos ||
                         s.find("foil") != std::string::npos || s.find("window") != std::string::npos;
      const bool key = pass == 0 ? (s == "element.symbol" || s == "atom")
                                 : (!other && s != "element.edge" &&
                                    (p == "element" || p == "atom" || p == "absorber" || p == "absorbingelement"));
      if (!key) continue;
      const std::vector<std::string> e = Formula(FirstWord(v));
      if (e.empty()) continue;
      f.elements = e;
      f.element_from = k + ": " + FirstWord(v);
      break;
    }
  for (int pass = 0; pass < 2 && f.edge.empty(); ++pass)
    for (const auto& [k, v] : c.meta) {
      const std::string s = MetaKey(k);
      const bool key = pass == 0 ? (s == "element.edge" || s == "edge") : last_part(k) == "edge";
      const std::string w = FirstWord(v);
      if (!key || w.empty() || w.size() > 6) continue;
      f.edge = EdgeName(w);
      f.edge_from = k + ": " + w;
      break;
    }
  // A line such as "Fe edge of ..." or "# As K-edge XANES".
  if (f.elements.empty()) {
    for (const std::string& line : c.header) {
      std::vector<std::string> w;
      std::string cur;
      for (char ch : line + " ") {
        if (ch == ' ' || ch == '-' || ch == '\t' || ch == ',' || ch == ':' || ch == '(' || ch == ')') {
          if (!cur.empty()) w.push_back(cur);
          cur.clear();
        } else {
          cur.push_back(ch);
        }
      }
      for (std::size_t k = 1; k < w.size() && f.elements.empty(); ++k) {
        if (Lower(w[k]) != "edge") continue;
        std::size_t s = k - 1;
        std::string edge;
        const std::string en = EdgeName(w[s]);
        if (IsEdgeName(en) && w[s].size() <= 4 && s > 0) edge = en, --s;
        if (!IsSymbol(w[s])) continue;
        f.elements = {w[s]};
        f.element_from = "the line \"" + line + "\"";
        if (!edge.empty() && f.edge.empty()) f.edge = edge, f.edge_from = f.element_from;
      }
      if (!f.elements.empty()) break;
    }
  }
  return f;
}

// The elements of the sample's name, where its words are formulas
// ("Na2SeO4 powder" -> Na, Se, O).
std::vector<std::string> SampleElements(const Columns& c) {
  std::vector<std::string> out;
  std::string word;
  for (char ch : OptionsFromMeta(c, Options{}).sample + " ") {
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '(' || ch == ')' || ch == '.') {
      word.push_back(ch);
      continue;
    }
    for (const std::string& e : Formula(word, false))
      if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    word.clear();
  }
  return out;
}


Options OptionsFromMeta(const Columns& c, Options o) {
  auto first = [&](std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (std::string v = c.Meta(k); !v.empty()) return v;
    return std::string();
  };
  // The element and edge the file names (a single element; a compound's
  // is for Convert to choose).
  const FileElement file = ElementOfFile(c);
  if (file.elements.size() == 1) o.absorber = file.elements.front();
  if (!file.edge.empty()) o.edge = file.edge.size() == 1 ? file.edge + " " : file.edge;
  if (const std::string d = c.Meta("Mono.d_spacing"); !d.empty()) {
    char* end = nullptr;
    const double v = std::strtod(d.c_str(), &end);
    if (end != d.c_str() && v > 0.5 && v < 100) o.d_spacing_a = static_cast<float>(v);
  }
  if (const std::string sample = first({"Sample.name", "name", "Sample", "Sample name"}); !sample.empty() &&
                                                                                          o.sample.empty())
    o.sample = sample;
  if (std::string bl = FirstPart(first({"Beamline.name", "beam", "Beamline", "Beamline name"})); !bl.empty()) {
    const bool has = bl.size() >= 2 && std::toupper(static_cast<unsigned char>(bl[0])) == 'B' &&
                     std::toupper(static_cast<unsigned char>(bl[1])) == 'L';
    o.instrument = has ? bl : "BL" + bl;
  }
  for (const char* key : {"Scan.start_time", "date", "#D", "Start time", "scan began at time", "Scan.start"}) {
    std::string date, time;
    if (const std::string v = c.Meta(key); !v.empty() && DateTime(v, date, time)) {
      o.date = date;
      o.time = time;
      break;
    }
  }
  return o;
}

}  // namespace mkxas
