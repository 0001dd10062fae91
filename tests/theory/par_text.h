// A small reader of the parameter files in data/PARMETER for the tests of
// the data set: the theory tables (identification line, first element and
// point count, k grid, one line per element) and the Victoreen table (one
// line per element from hydrogen on).  It reads the bytes itself so that the
// tests see the files as the programs do, CR LF line ends included.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/elements.h"
#include "tests/support/shared_data.h"

namespace partext {

// Symbols of Z = 1..98 as the periodic table writes them.
inline const std::vector<std::string>& Symbols() { return testsupport::ElementSymbols(); }

inline std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Atomic number of a symbol, letter case ignored; 0 when unknown.
inline int AtomicNumber(const std::string& sym) {
  std::string t = Trim(sym);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto& s = Symbols();
  for (size_t z = 1; z < s.size(); ++z) {
    std::string u = s[z];
    for (char& c : u) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (u == t) return static_cast<int>(z);
  }
  return 0;
}

inline std::filesystem::path TableDir() { return testsupport::SourceDir() / "data" / "PARMETER"; }

// The file split into lines at CR LF.  bare_lf counts LF bytes without a
// CR before them, cr_lf_end tells whether the last line is terminated.
struct Lines {
  std::vector<std::string> lines;
  int bare_lf = 0;
  bool cr_lf_end = false;
  bool ok = false;
};

inline Lines ReadLines(const std::filesystem::path& path) {
  Lines out;
  std::ifstream f(path, std::ios::binary);
  if (!f) return out;
  std::string raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  out.ok = true;
  std::string cur;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\n') {
      if (i == 0 || raw[i - 1] != '\r') ++out.bare_lf;
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      out.lines.push_back(cur);
      cur.clear();
    } else {
      cur += raw[i];
    }
  }
  out.cr_lf_end = raw.size() >= 2 && raw.compare(raw.size() - 2, 2, "\r\n") == 0;
  if (!cur.empty()) out.lines.push_back(cur);
  return out;
}

// A number item: decimal with an optional exponent and nothing else.
inline bool ParseNumber(const std::string& item, double& v) {
  std::string t = Trim(item);
  if (t.empty()) return false;
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() && std::isfinite(v);
}

// The items of one line: fields between commas, and number fields further
// split at blanks, as a sequential-file reader sees them.
inline std::vector<std::string> Items(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string field;
  while (std::getline(ss, field, ',')) {
    std::stringstream ws(field);
    std::string w;
    bool any = false;
    while (ws >> w) {
      out.push_back(w);
      any = true;
    }
    if (!any) out.push_back("");
  }
  if (!line.empty() && line.back() == ',') out.push_back("");
  return out;
}

struct Table {
  std::string error;                        // empty when the file parsed
  std::string id_line;
  int first_z = 0;
  std::vector<double> k;
  std::map<int, std::vector<double>> rows;  // by atomic number
  int bare_lf = 0;
  bool cr_lf_end = false;
};

inline Table ReadTable(const std::filesystem::path& path) {
  Table t;
  Lines ls = ReadLines(path);
  t.bare_lf = ls.bare_lf;
  t.cr_lf_end = ls.cr_lf_end;
  if (!ls.ok) {
    t.error = "cannot open " + path.string();
    return t;
  }
  if (ls.lines.size() < 3) {
    t.error = "too short";
    return t;
  }
  t.id_line = ls.lines[0];
  // Header items and the grid, read as items from line 2 on.
  std::vector<std::string> items;
  size_t line = 1;
  size_t need = 2;
  int n = -1;
  while (line < ls.lines.size()) {
    for (const std::string& it : Items(ls.lines[line])) items.push_back(it);
    ++line;
    if (items.size() >= 2 && n < 0) {
      t.first_z = AtomicNumber(items[0]);
      double v;
      if (!ParseNumber(items[1], v) || v != std::floor(v) || v < 1) {
        t.error = "bad point count";
        return t;
      }
      n = static_cast<int>(v);
      need = 2 + static_cast<size_t>(n);
    }
    if (n >= 0 && items.size() >= need) break;
  }
  if (n < 0 || items.size() != need) {
    t.error = "grid does not end at a line end";
    return t;
  }
  if (t.first_z == 0) {
    t.error = "unknown first element " + items[0];
    return t;
  }
  for (size_t i = 2; i < need; ++i) {
    double v;
    if (!ParseNumber(items[i], v)) {
      t.error = "bad k item " + items[i];
      return t;
    }
    t.k.push_back(v);
  }
  int z = t.first_z;
  for (; line < ls.lines.size(); ++line, ++z) {
    std::vector<std::string> it = Items(ls.lines[line]);
    if (AtomicNumber(it[0]) != z) {
      t.error = "line " + std::to_string(line + 1) + ": expected element " + std::to_string(z);
      return t;
    }
    if (it.size() != static_cast<size_t>(n) + 1) {
      t.error = "line " + std::to_string(line + 1) + ": wrong number of values";
      return t;
    }
    std::vector<double> vals;
    for (size_t i = 1; i < it.size(); ++i) {
      double v;
      if (!ParseNumber(it[i], v)) {
        t.error = "line " + std::to_string(line + 1) + ": bad value " + it[i];
        return t;
      }
      vals.push_back(v);
    }
    t.rows[z] = vals;
  }
  return t;
}

// Natural cubic spline through (x, y): second derivatives zero at both ends.
class NaturalSpline {
 public:
  NaturalSpline(std::vector<double> x, std::vector<double> y) : x_(std::move(x)), y_(std::move(y)) {
    size_t n = x_.size();
    m_.assign(n, 0.0);
    std::vector<double> c(n, 0.0), d(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
      double h0 = x_[i] - x_[i - 1], h1 = x_[i + 1] - x_[i];
      double a = h0 / 6, b = (h0 + h1) / 3, cc = h1 / 6;
      double r = (y_[i + 1] - y_[i]) / h1 - (y_[i] - y_[i - 1]) / h0;
      double den = b - a * c[i - 1];
      c[i] = cc / den;
      d[i] = (r - a * d[i - 1]) / den;
    }
    for (size_t i = n - 2; i >= 1; --i) {
      m_[i] = d[i] - c[i] * m_[i + 1];
      if (i == 1) break;
    }
  }
  double operator()(double xq) const {
    size_t j = std::upper_bound(x_.begin(), x_.end(), xq) - x_.begin();
    j = std::clamp<size_t>(j, 1, x_.size() - 1);
    double h = x_[j] - x_[j - 1];
    double a = (x_[j] - xq) / h, b = (xq - x_[j - 1]) / h;
    return a * y_[j - 1] + b * y_[j] + ((a * a * a - a) * m_[j - 1] + (b * b * b - b) * m_[j]) * h * h / 6;
  }

 private:
  std::vector<double> x_, y_, m_;
};

}  // namespace partext
