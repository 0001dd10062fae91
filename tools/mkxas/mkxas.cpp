// mkxas: measured spectrum files from text columns.
#include "tools/mkxas/mkxas.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "library/numeric.h"
#include "runtime/bytes.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"

namespace mkxas {

namespace {

std::string Trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

std::string Columns::column(std::size_t i) const {
  const auto it = meta.find("Column." + std::to_string(i));
  return it == meta.end() ? std::string() : it->second;
}

std::string Columns::label(std::size_t i) const {
  std::istringstream words(column(i));
  std::string w;
  words >> w;
  for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return w;
}

bool Columns::labelled() const {
  for (const auto& [key, value] : meta)
    if (key.rfind("Column.", 0) == 0) return true;
  return false;
}

Columns ParseColumns(std::string_view text) {
  Columns c;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = Trimmed(line);
    if (t.empty()) continue;
    if (t[0] == '#') {
      std::string body = Trimmed(std::string_view(t).substr(t.size() > 1 && t[1] == '%' ? 2 : 1));
      const auto colon = body.find(':');
      if (colon != std::string::npos && colon > 0 && body.find(' ') > colon)
        c.meta[body.substr(0, colon)] = Trimmed(std::string_view(body).substr(colon + 1));
      continue;
    }
    std::vector<double> row;
    std::string item;
    for (char& ch : line)
      if (ch == ',' || ch == '\t') ch = ' ';
    std::istringstream items(line);
    bool ok = true;
    while (items >> item) {
      char* end = nullptr;
      const double v = std::strtod(item.c_str(), &end);
      if (end == item.c_str() || *end != '\0') {
        ok = false;
        break;
      }
      row.push_back(v);
    }
    if (ok && !row.empty()) c.rows.push_back(std::move(row));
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

Options OptionsFromMeta(const Columns& c, Options o) {
  auto get = [&](const char* key) {
    const auto it = c.meta.find(key);
    return it == c.meta.end() ? std::string() : it->second;
  };
  std::string sym = get("Element.symbol");
  if (sym.empty()) sym = get("atom");
  if (!sym.empty()) o.absorber = sym;
  std::string edge = get("Element.edge");
  if (edge.empty()) edge = get("edge");
  if (!edge.empty()) o.edge = edge.size() == 1 ? edge + " " : edge.substr(0, 2);
  if (const std::string d = get("Mono.d_spacing"); !d.empty()) o.d_spacing_a = std::stof(d);
  std::string sample = get("Sample.name");
  if (sample.empty()) sample = get("name");
  if (!sample.empty() && o.sample.empty()) o.sample = sample;
  if (const std::string bl = get("Beamline.name"); !bl.empty()) o.instrument = "BL" + bl;
  // Scan.start_time in ISO 8601 ("2001-06-26T22:27:31"): "01-06-26", "22:27:31".
  if (const std::string t = get("Scan.start_time"); t.size() >= 10 && t[4] == '-' && t[7] == '-') {
    o.date = t.substr(2, 8);
    if (t.size() >= 19 && (t[10] == 'T' || t[10] == ' ') && t[13] == ':' && t[16] == ':')
      o.time = t.substr(11, 8);
  }
  return o;
}

std::vector<spectrum::SCANBLK> ScanBlocks(const std::vector<float>& x, float count_time_s) {
  const std::size_t np = x.size();
  if (np < 2) throw std::invalid_argument("need 2..2001 points with one absorption each");
  // Runs of steps: run r covers the steps first..last (step i from point i
  // to i + 1), its block the points first..last (the last run also the
  // final point).  Two steps are equal within the rounding of the axis in
  // single precision.
  const float top = std::max(std::fabs(x.front()), std::fabs(x.back()));
  const double ulp = static_cast<double>(std::nextafter(top, std::numeric_limits<float>::infinity()) - top);
  struct Run {
    std::size_t first, last;
    bool joined = false;  // of steps that differ
  };
  auto step_of = [&](std::size_t i) { return static_cast<double>(x[i + 1]) - static_cast<double>(x[i]); };
  auto mean_step = [&](const Run& r) {
    return (static_cast<double>(x[r.last + 1]) - static_cast<double>(x[r.first])) /
           static_cast<double>(r.last - r.first + 1);
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i + 1 < np; ++i) {
    if (!runs.empty()) {
      const double a = step_of(runs.back().first), b = step_of(i);
      if (std::fabs(a - b) <= 4 * ulp + 1e-6 * std::fabs(a)) {
        runs.back().last = i;
        continue;
      }
    }
    runs.push_back({i, i, false});
  }
  // More runs than the header holds (a scan in equal steps of k, or one
  // whose energies were read back from an encoder): join the neighbours
  // whose mean steps are the most nearly equal.
  while (runs.size() > static_cast<std::size_t>(spectrum::kMaxBlocks)) {
    std::size_t best = 0;
    double best_diff = std::numeric_limits<double>::infinity();
    for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
      const double a = mean_step(runs[r]), b = mean_step(runs[r + 1]);
      const double diff = std::fabs(a - b) / std::max(std::min(std::fabs(a), std::fabs(b)), 1e-30);
      if (diff < best_diff) best_diff = diff, best = r;
    }
    runs[best].last = runs[best + 1].last;
    runs[best].joined = true;
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  }
  std::vector<spectrum::SCANBLK> blocks;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    spectrum::SCANBLK b;
    b.start = x[runs[r].first];
    // A joined block's mean step to four significant digits (the header
    // tells the scan's steps, not the encoder's jitter).
    double step = mean_step(runs[r]);
    if (runs[r].joined && step != 0) {
      const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(step))) - 3);
      step = std::round(step / unit) * unit;
    }
    b.step = static_cast<float>(step);
    b.count_time = count_time_s;
    const std::size_t end = r + 1 < runs.size() ? runs[r].last : np - 1;
    b.points = static_cast<std::int16_t>(end - runs[r].first + 1);
    blocks.push_back(b);
  }
  return blocks;
}

std::vector<std::uint8_t> XasImage(const Options& opt, const std::vector<double>& energy_ev,
                                   const std::vector<double>& absorption) {
  using spectrum::SetField;
  const std::size_t np = energy_ev.size();
  if (np < 2 || np != absorption.size() || np > static_cast<std::size_t>(spectrum::kMaxPoints))
    throw std::invalid_argument("need 2..2001 points with one absorption each");
  for (std::size_t i = 0; i < np; ++i)
    if (!(energy_ev[i] > 0) || (i > 0 && !(energy_ev[i] > energy_ev[i - 1])))
      throw std::invalid_argument("energies must be positive and strictly ascending");
  std::string sym = opt.absorber;
  if (lib::ATOMICNO(sym) <= 0) throw std::invalid_argument("the absorber \"" + opt.absorber + "\" is no element");
  if (opt.edge != "K " && opt.edge != "L1" && opt.edge != "L2" && opt.edge != "L3")
    throw std::invalid_argument("the edge \"" + opt.edge + "\" is none of K, L1, L2, L3");

  // The axis values as stored.
  const double c = 6199.214 / opt.d_spacing_a;
  std::vector<float> x(np);
  for (std::size_t i = 0; i < np; ++i) {
    if (opt.bragg_axis) {
      const double s = c / energy_ev[i];
      if (!(s > 0 && s < 1)) throw std::invalid_argument("an energy below the crystal's range");
      x[i] = static_cast<float>(std::asin(s) / 0.01745329);
    } else {
      x[i] = static_cast<float>(energy_ev[i]);
    }
  }
  const std::vector<spectrum::SCANBLK> blocks = ScanBlocks(x, opt.count_time_s);

  spectrum::SPECHDR h;
  SetField(h.title, std::string(spectrum::kTitleMeasured) +
                        (opt.bragg_axis ? spectrum::kAxisAngle : spectrum::kAxisEnergy));
  h.crlf = "\r\n";
  SetField(h.sample, opt.sample);
  h.crlf_eof = "\r\n\x1A";
  SetField(h.data_file, opt.data_file);
  SetField(h.date, opt.date);
  SetField(h.time, opt.time);
  SetField(h.instrument, opt.instrument);
  SetField(h.crystal, opt.crystal);
  h.d_spacing = opt.d_spacing_a;
  SetField(h.absorber, sym);
  SetField(h.edge, opt.edge);
  h.nb = static_cast<std::int16_t>(blocks.size());
  h.blocks_end = x[np - 1];
  h.np = static_cast<std::int16_t>(np);

  std::vector<std::uint8_t> out(spectrum::SPECHDR::kSize + spectrum::SCANBLK::kSize * blocks.size() +
                                8 * np);
  spectrum::PutSpechdr(out, h);
  std::size_t off = spectrum::SPECHDR::kSize;
  for (const auto& b : blocks) {
    spectrum::PutScanblk(out, off, b);
    off += spectrum::SCANBLK::kSize;
  }
  for (std::size_t i = 0; i < np; ++i, off += 8) {
    rt::PutF32(out, off, x[i]);
    rt::PutF32(out, off + 4, static_cast<float>(absorption[i]));
  }
  return out;
}

void WriteXas(const std::string& path, const Options& opt, const std::vector<double>& energy_ev,
              const std::vector<double>& absorption) {
  const std::vector<std::uint8_t> img = XasImage(opt, energy_ev, absorption);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path);
  f.write(reinterpret_cast<const char*>(img.data()), static_cast<std::streamsize>(img.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

// ---------------------------------------------------------------------------
// The command line's road

namespace {

std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// The column (from 1) labelled name, 0 when none is.
std::size_t Labelled(const Columns& c, std::size_t ncols, const char* name) {
  for (std::size_t i = 1; i <= ncols; ++i)
    if (c.label(i) == name) return i;
  return 0;
}

std::string ColumnWord(std::size_t i) { return std::to_string(i); }

}  // namespace

Plan MakePlan(const Columns& c, const Given& given, const std::string& name) {
  Plan p;
  const std::size_t ncols = c.rows.empty() ? 0 : c.rows.front().size();
  if (ncols < 2) throw std::invalid_argument(name + ": no rows of two or more numbers");
  const std::string help = "name the absorption with --mu N or --ratio I0 I";

  // The energy: an option, the column labelled "energy", else the first.
  p.energy_col = 1;
  if (given.energy_col) {
    p.energy_col = *given.energy_col;
  } else if (const std::size_t e = Labelled(c, ncols, "energy")) {
    p.energy_col = e;
  }

  // The absorption.
  using Kind = Absorption::Kind;
  auto label_or_column = [&](std::size_t i) {
    const std::string l = c.label(i);
    return l.empty() ? "column " + ColumnWord(i) : l;
  };
  if (given.ratio) {
    p.mu = {Kind::kLogRatio, given.ratio->first, given.ratio->second,
            "ln(" + label_or_column(given.ratio->first) + "/" + label_or_column(given.ratio->second) +
                ") (columns " + ColumnWord(given.ratio->first) + ", " + ColumnWord(given.ratio->second) + ")"};
  } else if (given.mu_col) {
    p.mu = {Kind::kColumn, *given.mu_col, 0, label_or_column(*given.mu_col) + " (column " + ColumnWord(*given.mu_col) + ")"};
  } else if (c.labelled()) {
    const std::size_t i0 = Labelled(c, ncols, "i0"), it = Labelled(c, ncols, "itrans"),
                      ifl = Labelled(c, ncols, "ifluor");
    if (const std::size_t m = Labelled(c, ncols, "mutrans")) {
      p.mu = {Kind::kColumn, m, 0, "mutrans (column " + ColumnWord(m) + ")"};
    } else if (const std::size_t f = Labelled(c, ncols, "mufluor")) {
      p.mu = {Kind::kColumn, f, 0, "mufluor (column " + ColumnWord(f) + ")"};
    } else if (i0 && it) {
      p.mu = {Kind::kLogRatio, i0, it, "ln(i0/itrans) (columns " + ColumnWord(i0) + ", " + ColumnWord(it) + ")"};
    } else if (i0 && ifl) {
      p.mu = {Kind::kRatio, ifl, i0, "ifluor/i0 (columns " + ColumnWord(ifl) + ", " + ColumnWord(i0) + ")"};
    } else if (const std::size_t r = Labelled(c, ncols, "murefer")) {
      p.mu = {Kind::kColumn, r, 0, "murefer (column " + ColumnWord(r) + ")"};
    } else {
      std::string labels;
      for (std::size_t i = 1; i <= ncols; ++i) labels += (i > 1 ? ", " : "") + label_or_column(i);
      throw std::invalid_argument(name + ": no absorption among its columns (" + labels +
                                  "; mkxas knows mutrans, mufluor, murefer, i0 with itrans or ifluor): " + help);
    }
  } else if (ncols == 2) {
    p.mu = {Kind::kColumn, 2, 0, "column 2"};
  } else {
    throw std::invalid_argument(name + ": " + std::to_string(ncols) + " columns and no column labels: " + help);
  }
  const std::size_t need = std::max({p.energy_col, p.mu.a, p.mu.b});
  if (p.energy_col == 0 || p.mu.a == 0 || (p.mu.kind != Kind::kColumn && p.mu.b == 0))
    throw std::invalid_argument("columns are counted from 1");
  if (need > ncols)
    throw std::invalid_argument(name + ": column " + std::to_string(need) + " asked for, the rows have " +
                                std::to_string(ncols));

  // The rest from the metadata, then the options.
  p.opt = OptionsFromMeta(c, Options{});
  p.opt.bragg_axis = given.bragg_axis;
  if (given.d_spacing_a) p.opt.d_spacing_a = *given.d_spacing_a;
  if (given.absorber) p.opt.absorber = *given.absorber;
  if (given.edge) p.opt.edge = *given.edge;
  if (given.sample) p.opt.sample = *given.sample;
  if (p.opt.absorber.empty())
    throw std::invalid_argument(name + " does not say which element absorbs: give --absorber SYM and --edge K|L1|L2|L3");
  std::string sym = p.opt.absorber;
  if (lib::ATOMICNO(sym) <= 0) throw std::invalid_argument("the absorber \"" + p.opt.absorber + "\" is no element");
  p.opt.absorber = sym;
  if (p.opt.edge.empty())
    throw std::invalid_argument(name + " does not say which edge of " + sym + " it holds: give --edge K|L1|L2|L3");
  std::string edge = Upper(p.opt.edge);
  while (!edge.empty() && edge.back() == ' ') edge.pop_back();
  if (edge != "K" && edge != "L1" && edge != "L2" && edge != "L3")
    throw std::invalid_argument(name + ": the " + edge + " edge is none the suite analyses (K, L1, L2, L3)");
  p.opt.edge = edge.size() == 1 ? edge + " " : edge;
  return p;
}

void Extract(const Columns& c, const Plan& plan, std::vector<double>& energy_ev,
             std::vector<double>& absorption) {
  using Kind = Absorption::Kind;
  energy_ev.clear();
  absorption.clear();
  const std::size_t need = std::max({plan.energy_col, plan.mu.a, plan.mu.b});
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    const auto& row = c.rows[r];
    if (row.size() < need)
      throw std::invalid_argument("row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) +
                                  " columns, " + std::to_string(need) + " needed");
    double mu = row[plan.mu.a - 1];
    if (plan.mu.kind == Kind::kLogRatio) mu = std::log(row[plan.mu.a - 1] / row[plan.mu.b - 1]);
    if (plan.mu.kind == Kind::kRatio) mu = row[plan.mu.a - 1] / row[plan.mu.b - 1];
    if (!std::isfinite(mu) || !std::isfinite(row[plan.energy_col - 1]))
      throw std::invalid_argument("row " + std::to_string(r + 1) + ": the absorption " + plan.mu.what +
                                  " is no finite number there");
    energy_ev.push_back(row[plan.energy_col - 1]);
    absorption.push_back(mu);
  }
}

EdgeCheck CheckEdge(const std::vector<double>& e, const std::vector<double>& mu) {
  constexpr double kWindowEv = 10.0, kNearEv = 15.0, kFarEv = 60.0, kShare = 0.3;
  EdgeCheck out;
  const std::size_t n = std::min(e.size(), mu.size());
  if (n < 3) return out;
  const auto [lo, hi] = std::minmax_element(mu.begin(), mu.begin() + static_cast<std::ptrdiff_t>(n));
  const double range = *hi - *lo;
  if (!(range > 0)) return out;
  // The steepest rise and fall within the window, and where they are.
  double rise = 0, fall = 0, at_rise = 0, at_fall = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n && e[j] - e[i] <= kWindowEv; ++j) {
      const double d = mu[j] - mu[i];
      if (d > rise) rise = d, at_rise = (e[i] + e[j]) / 2;
      if (-d > fall) fall = -d, at_fall = (e[i] + e[j]) / 2;
    }
  // The level kNear-kFar eV above a place minus the level as far below,
  // in shares of the range; NaN where a side has no point.
  auto step = [&](double at) {
    double above = 0, below = 0;
    int na = 0, nb = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = e[i] - at;
      if (d >= kNearEv && d <= kFarEv) above += mu[i], ++na;
      if (-d >= kNearEv && -d <= kFarEv) below += mu[i], ++nb;
    }
    if (na == 0 || nb == 0) return std::nan("");
    return (above / na - below / nb) / range;
  };
  if (rise > 0 && step(at_rise) >= kShare) {
    out.kind = EdgeCheck::Kind::kRises;
    out.at_ev = at_rise;
  } else if (fall > 0 && step(at_fall) <= -kShare) {
    out.kind = EdgeCheck::Kind::kFalls;
    out.at_ev = at_fall;
  }
  return out;
}

}  // namespace mkxas
