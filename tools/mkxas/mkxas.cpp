// mkxas: measured spectrum files from text columns.
#include "tools/mkxas/mkxas.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return ParseColumns(s.str());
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
  return o;
}

std::vector<std::uint8_t> XasImage(const Options& opt, const std::vector<double>& energy_ev,
                                   const std::vector<double>& absorption) {
  using spectrum::SetField;
  const std::size_t np = energy_ev.size();
  if (np < 2 || np != absorption.size() || np > static_cast<std::size_t>(spectrum::kMaxPoints))
    throw std::invalid_argument("mkxas: need 2..2001 points with one absorption each");
  for (std::size_t i = 0; i < np; ++i)
    if (!(energy_ev[i] > 0) || (i > 0 && !(energy_ev[i] > energy_ev[i - 1])))
      throw std::invalid_argument("mkxas: energies must be positive and strictly ascending");

  // The axis values as stored.
  const double c = 6199.214 / opt.d_spacing_a;
  std::vector<float> x(np);
  for (std::size_t i = 0; i < np; ++i) {
    if (opt.bragg_axis) {
      const double s = c / energy_ev[i];
      if (!(s > 0 && s < 1)) throw std::invalid_argument("mkxas: energy below the crystal's range");
      x[i] = static_cast<float>(std::asin(s) / 0.01745329);
    } else {
      x[i] = static_cast<float>(energy_ev[i]);
    }
  }
  // Scan blocks: runs of equal step (to 1e-4 of the axis unit); a block ends
  // where the next one starts, the last one at the last point.
  std::vector<spectrum::SCANBLK> blocks;
  auto push = [&](std::size_t first, double step, std::size_t points) {
    spectrum::SCANBLK b;
    b.start = x[first];
    b.step = static_cast<float>(step);
    b.count_time = opt.count_time_s;
    b.points = static_cast<std::int16_t>(points);
    blocks.push_back(b);
  };
  for (std::size_t i = 0; i < np;) {
    const double step = static_cast<double>(x[i + 1]) - x[i];
    std::size_t j = i + 1;
    while (j + 1 < np && std::fabs((static_cast<double>(x[j + 1]) - x[j]) - step) < 1e-4) ++j;
    if (j + 1 >= np || j + 2 == np) {  // the run reaches the last point (or leaves it alone)
      push(i, step, np - i);
      break;
    }
    push(i, step, j - i);
    i = j;
  }
  if (blocks.size() > static_cast<std::size_t>(spectrum::kMaxBlocks)) {
    spectrum::SCANBLK b;
    b.start = x[0];
    b.step = static_cast<float>((x[np - 1] - x[0]) / static_cast<double>(np - 1));
    b.count_time = opt.count_time_s;
    b.points = static_cast<std::int16_t>(np);
    blocks.assign(1, b);
  }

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
  SetField(h.absorber, opt.absorber);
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

}  // namespace mkxas
