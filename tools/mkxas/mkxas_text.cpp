// mkxas: the rows of numbers of a text file, its header and its column
// labels.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkxas/mkxas.h"

namespace mkxas {

namespace {

std::string_view Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(b, e - b + 1);
}

bool IsCommentMark(char ch) { return ch == '#' || ch == ';' || ch == '!' || ch == '*' || ch == '%'; }

// A number as data files write them: decimal, with an exponent of E or D
// (Fortran), or nan/inf.
bool Number(std::string_view w, double& v) {
  if (w.empty() || w.size() > 64) return false;
  std::string s(w);
  for (char& ch : s) {
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ch == 'd') ch = 'e';
  }
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  const std::string rest = s.substr(i);
  if (rest == "nan" || rest == "inf" || rest == "infinity") {
    v = std::strtod(s.c_str(), nullptr);
    return true;
  }
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < s.size() && s[i] == 'e') {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool exp = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, exp = true;
    if (!exp) return false;
  }
  if (i != s.size()) return false;
  v = std::strtod(s.c_str(), nullptr);
  return true;
}

// The numbers of a line separated by blanks, tabs or commas; false when a
// word is none.
bool Row(std::string_view line, std::vector<double>& row) {
  row.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (std::isspace(static_cast<unsigned char>(line[i])) || line[i] == ',')) ++i;
    const std::size_t b = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',') ++i;
    if (b == i) break;
    double v = 0;
    if (!Number(line.substr(b, i - b), v)) return false;
    row.push_back(v);
  }
  return !row.empty();
}

// A header line: its text without the comment marks.
struct HeaderLine {
  std::string body;     // trimmed
  std::string raw;      // after the comment marks, not trimmed at the left (fixed-width cells)
  std::string spec;     // the SPEC key ("L", "S", "D", "C") in a SPEC file, else ""
  bool comment = false;
};

HeaderLine Header(std::string_view line, bool spec_file) {
  HeaderLine h;
  std::string_view t = Trim(line);
  if (!t.empty() && IsCommentMark(t[0])) {
    h.comment = true;
    if (spec_file && t[0] == '#' && t.size() > 1 && std::isupper(static_cast<unsigned char>(t[1]))) {
      std::size_t k = 1;
      while (k < t.size() && std::isalnum(static_cast<unsigned char>(t[k]))) ++k;
      if (k <= 5 && (k == t.size() || t[k] == ' ' || t[k] == '\t')) {  // "#L", "#P12", "#UMI0"
        h.spec = std::string(t.substr(1, k - 1));
        t.remove_prefix(k);
        h.raw = std::string(t.substr(t.empty() ? 0 : 1));
        h.body = std::string(Trim(t));
        return h;
      }
    }
    std::size_t k = 0;
    while (k < t.size() && IsCommentMark(t[k])) ++k;
    h.raw = std::string(t.substr(k));
    // A doubled mark after a blank ("# # energy").
    std::string_view rest = Trim(t.substr(k));
    while (!rest.empty() && IsCommentMark(rest[0]) && rest.size() > 1 && (rest[1] == ' ' || rest[1] == '\t'))
      rest = Trim(rest.substr(1));
    h.body = std::string(rest);
  } else {
    h.raw = std::string(line);
    while (!h.raw.empty() && (h.raw.back() == '\r' || h.raw.back() == '\n')) h.raw.pop_back();
    h.body = std::string(t);
  }
  return h;
}

// A line of rules only ("#-----", "# ///", "=====").
bool Separator(std::string_view body) {
  return std::all_of(body.begin(), body.end(), [](char ch) {
    return std::string_view("-=_*#/~+.:|<> \t").find(ch) != std::string_view::npos;
  });
}

// "key: value", "key = value", "key= value": a key of at most four words,
// starting with a letter; the value may be empty.
bool KeyValue(std::string_view body, std::string& key, std::string& value) {
  const std::size_t colon = body.find(':'), equal = body.find('=');
  const std::size_t at = std::min(colon, equal);
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view k = Trim(body.substr(0, at));
  if (k.empty() || k.size() > 40 || !std::isalpha(static_cast<unsigned char>(k[0]))) return false;
  if (std::count(k.begin(), k.end(), ' ') > 3) return false;
  key = std::string(k);
  value = std::string(Trim(body.substr(at + 1)));
  return true;
}

// The words of a label line, split as the writer split them; nullopt when
// no way gives n.
std::vector<std::string> Blanks(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) break;
    if ((s[i] == '"' || s[i] == '\'') && s.find(s[i], i + 1) != std::string_view::npos) {
      const std::size_t close = s.find(s[i], i + 1);
      out.emplace_back(s.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    const std::size_t b = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::string w(s.substr(b, i - b));
    // A unit in parentheses belongs to the word before it: "Energy (keV)".
    if (!out.empty() && w.size() >= 3 && w.size() <= 8 && w.front() == '(' && w.back() == ')')
      out.back() += " " + w;
    else
      out.push_back(std::move(w));
  }
  return out;
}

std::vector<std::string> SplitBy(std::string_view s, bool tabs_only) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    for (;;) {
      if (j >= s.size()) break;
      if (s[j] == '\t') break;
      if (!tabs_only && s[j] == ' ' && j + 1 < s.size() && (s[j + 1] == ' ' || s[j + 1] == '\t')) break;
      ++j;
    }
    const std::string_view w = Trim(s.substr(i, j - i));
    if (!w.empty()) out.emplace_back(w);
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
    i = j;
  }
  return out;
}

// Cells of equal width (the last may be cut short): the width whose cells
// are all filled and most often start with a letter and end in a blank.
std::vector<std::string> FixedWidth(std::string_view raw, std::size_t n) {
  std::string_view s = raw;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  std::vector<std::string> best;
  int best_score = -1;
  for (std::size_t w = 4; w <= 64 && n > 1; ++w) {
    if ((n - 1) * w >= s.size() || s.size() > n * w) continue;
    std::vector<std::string> cells;
    int score = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t b = k * w;
      const std::string_view cell = s.substr(b, k + 1 < n ? w : std::string_view::npos);
      if (Trim(cell).empty()) break;
      if (k + 1 < n && std::isspace(static_cast<unsigned char>(cell.back()))) ++score;
      if (!std::isspace(static_cast<unsigned char>(cell.front()))) ++score;
      cells.emplace_back(Trim(cell));
    }
    if (cells.size() == n && score > best_score) best = std::move(cells), best_score = score;
  }
  return best;
}

enum class Split { kWords, kSpec, kFixed };

std::optional<std::vector<std::string>> Labels(const HeaderLine& h, std::size_t n, Split how) {
  if (h.body.empty() || Separator(h.body)) return std::nullopt;
  std::vector<std::vector<std::string>> tries;
  if (h.body.find('\t') != std::string::npos) tries.push_back(SplitBy(h.body, true));
  if (how == Split::kSpec) tries.push_back(SplitBy(h.body, false));
  tries.push_back(Blanks(h.body));
  tries.push_back(SplitBy(h.body, false));
  if (h.body.find(',') != std::string::npos) {
    // Commas between the labels ("energy, mu", "E,mu,i0").
    std::vector<std::string> w;
    std::size_t b = 0;
    for (std::size_t i = 0; i <= h.body.size(); ++i)
      if (i == h.body.size() || h.body[i] == ',') {
        const std::string_view x = Trim(std::string_view(h.body).substr(b, i - b));
        if (!x.empty()) w.emplace_back(x);
        b = i + 1;
      }
    tries.insert(tries.begin(), w);
  }
  if (how == Split::kFixed) tries.push_back(FixedWidth(h.raw, n));
  for (auto& t : tries) {
    if (t.size() != n) continue;
    std::size_t numbers = 0;
    for (const std::string& w : t) {
      double v = 0;
      numbers += Number(w, v);
    }
    if (2 * numbers > n) return std::nullopt;
    return t;
  }
  return std::nullopt;
}

bool AnyKnown(const std::vector<std::string>& labels) {
  return std::any_of(labels.begin(), labels.end(),
                     [](const std::string& l) { return Recognise(l).what != Quantity::kOther; });
}

// The quoted words of a line, when they make up the line (a marker such as
// "(1)" before them aside).
std::vector<std::string> Quoted(std::string_view body) {
  std::vector<std::string> out;
  std::size_t i = 0, other = 0;
  while (i < body.size()) {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    if (i >= body.size()) break;
    if (body[i] == '"') {
      const std::size_t close = body.find('"', i + 1);
      if (close == std::string_view::npos) return {};
      out.emplace_back(body.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
      ++other;
    }
  }
  if (other > 1) return {};
  return out;
}

}  // namespace

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

std::string MetaKey(std::string_view key) {
  std::string out;
  for (char ch : key)
    if (!std::isspace(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-')
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  return out;
}

std::string Columns::label(std::size_t i) const {
  return i >= 1 && i <= labels.size() ? labels[i - 1] : std::string();
}

std::string Columns::Meta(std::string_view key) const {
  const std::string want = MetaKey(key);
  for (const auto& [k, v] : meta)
    if (MetaKey(k) == want) return v;
  return {};
}

Columns ParseColumns(std::string_view text) {
  // The lines; CR alone ends a line too.
  std::vector<std::string_view> lines;
  {
    std::size_t b = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
        lines.push_back(text.substr(b, i - b));
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        b = i + 1;
      }
    }
  }
  bool spec_file = false;
  for (std::string_view l : lines)
    if (l.size() > 3 && l[0] == '#' && (l[1] == 'S' || l[1] == 'L') && l[2] == ' ') spec_file = true;

  // The blocks of rows of equal length.
  struct Block {
    std::size_t first = 0, last = 0, count = 0, width = 0;
  };
  std::vector<Block> blocks;
  std::vector<std::vector<double>> all_rows;
  std::vector<std::size_t> block_of;  // per entry of all_rows
  bool open = false;
  std::vector<double> row;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view t = Trim(lines[i]);
    if (t.empty()) continue;
    if (IsCommentMark(t[0])) {
      if (spec_file && t.size() > 2 && t[0] == '#' && t[1] == 'S' && t[2] == ' ') open = false;
      continue;
    }
    if (!Row(t, row)) {
      open = false;
      continue;
    }
    if (!open || blocks.back().width != row.size()) {
      blocks.push_back({i, i, 0, row.size()});
      open = true;
    }
    blocks.back().last = i;
    ++blocks.back().count;
    all_rows.push_back(row);
    block_of.push_back(blocks.size() - 1);
  }
  Columns c;
  if (blocks.empty()) return c;
  std::size_t chosen = 0;
  for (std::size_t b = 1; b < blocks.size(); ++b)
    if (blocks[b].count > blocks[chosen].count) chosen = b;
  for (std::size_t r = 0; r < all_rows.size(); ++r) {
    if (block_of[r] == chosen)
      c.rows.push_back(std::move(all_rows[r]));
    else
      ++c.rows_aside;
  }
  c.first_line = blocks[chosen].first + 1;
  c.last_line = blocks[chosen].last + 1;

  // The header: every line before the data.
  std::vector<HeaderLine> head;
  for (std::size_t i = 0; i < blocks[chosen].first; ++i) {
    HeaderLine h = Header(lines[i], spec_file);
    if (h.body.empty()) continue;
    std::string key, value;
    if (!h.spec.empty()) {
      c.meta.emplace("#" + h.spec, h.body);
    } else if (KeyValue(h.body, key, value)) {
      c.meta.emplace(key, value);
    }
    c.header.push_back(h.body);
    head.push_back(std::move(h));
  }

  // The labels.
  const std::size_t n = c.columns();
  // Stand-ins defined in the header: "P1 = {Energy} --> ...".
  auto defined = [&](std::vector<std::string> labels) {
    for (std::string& l : labels) {
      const std::string v = c.Meta(l);
      if (v.size() > 2 && v[0] == '{' && v.find('}') != std::string::npos) l = v.substr(1, v.find('}') - 1);
    }
    return labels;
  };
  std::vector<std::string> from_line;
  std::string line_from;
  // The last header line that is not a rule.
  std::size_t last = head.size();
  while (last > 0 && Separator(head[last - 1].body)) --last;
  auto heading_before = [&](std::size_t i) {
    if (i == 0) return false;
    const std::string s = MetaKey(head[i - 1].body);
    return s.find("columnheadings") != std::string::npos || s.find("columnheaders") != std::string::npos;
  };
  // SPEC: the last #L line.
  for (std::size_t i = head.size(); i-- > 0 && from_line.empty();)
    if (head[i].spec == "L")
      if (auto l = Labels(head[i], n, Split::kSpec)) from_line = defined(*l), line_from = "the #L line";
  // #%cols: NPTS LABEL...
  if (from_line.empty()) {
    for (const HeaderLine& h : head) {
      if (MetaKey(h.body).rfind("cols:", 0) != 0) continue;
      std::vector<std::string> w = Blanks(h.body.substr(h.body.find(':') + 1));
      double v = 0;
      if (!w.empty() && Number(w.front(), v)) w.erase(w.begin());
      if (w.size() == n) from_line = w, line_from = "the #%cols line";
    }
  }
  // The last line before the data, or the line after "Column Headings:".
  if (from_line.empty() && last > 0) {
    const bool heading = heading_before(last - 1);
    if (auto l = Labels(head[last - 1], n, heading ? Split::kFixed : Split::kWords)) {
      std::vector<std::string> d = defined(*l);
      if (heading || AnyKnown(d)) from_line = d, line_from = "the line before the data";
    }
  }
  if (from_line.empty()) {
    for (std::size_t i = head.size(); i-- > 1 && from_line.empty();)
      if (heading_before(i))
        if (auto l = Labels(head[i], n, Split::kFixed)) from_line = defined(*l), line_from = "the Column Headings line";
  }
  // A line of quoted labels, the nearest the data.
  for (std::size_t i = head.size(); i-- > 0 && from_line.empty();) {
    const std::vector<std::string> q = Quoted(head[i].body);
    if (q.size() == n && n > 1) from_line = defined(q), line_from = "the line of quoted labels";
  }
  // One label a line after "Data:" (or any line ending in a colon).
  if (from_line.empty() && n > 1 && head.size() > n) {
    const std::size_t b = head.size() - n;
    bool ok = !head[b - 1].body.empty() && head[b - 1].body.back() == ':';
    std::vector<std::string> l;
    for (std::size_t i = b; i < head.size() && ok; ++i) {
      const std::string& s = head[i].body;
      double v = 0;
      ok = s.size() <= 40 && s.find(':') == std::string::npos && s.find('=') == std::string::npos && !Number(s, v);
      l.push_back(s);
    }
    if (ok) from_line = defined(l), line_from = "the lines after \"" + head[b - 1].body + "\"";
  }

  // XDI Column.N lines win; a column they leave out takes the line's label.
  std::vector<std::string> xdi(n);
  bool any_xdi = false;
  for (std::size_t i = 1; i <= n; ++i) {
    std::string v = c.Meta("Column." + std::to_string(i));
    const std::size_t end = v.find_first_of(" \t");
    if (end != std::string::npos) v.resize(end);
    if (!v.empty()) xdi[i - 1] = v, any_xdi = true;
  }
  if (any_xdi) {
    for (std::size_t i = 0; i < n; ++i)
      if (xdi[i].empty() && !from_line.empty()) xdi[i] = from_line[i];
    c.labels = xdi;
    c.labels_from = "the XDI Column.N lines";
  } else if (!from_line.empty()) {
    c.labels = from_line;
    c.labels_from = line_from;
  }
  return c;
}

Columns ReadColumns(const std::string& path) {
  // zlib reads a plain file as it stands and a gzip stream decompressed.
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot read " + path);
  std::string text;
  char buf[65536];
  for (;;) {
    const int n = gzread(f, buf, sizeof buf);
    if (n < 0) {
      int code = 0;
      const std::string why = gzerror(f, &code);
      gzclose(f);
      throw std::runtime_error("cannot read " + path + ": " + why);
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  const bool cut = gzclose(f) == Z_BUF_ERROR;  // a compressed stream that ends early
  if (cut) throw std::runtime_error("cannot read " + path + ": the compressed data end early");
  return ParseColumns(text);
}

}  // namespace mkxas
