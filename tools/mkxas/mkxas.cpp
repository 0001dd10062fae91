// mkxas: the spectrum file image (header, scan blocks, points) and its
// writing.
#include "tools/mkxas/mkxas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "library/numeric.h"
#include "runtime/bytes.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"

namespace mkxas {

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
  f.close();
  if (!f) {
    // No half-written spectrum left behind.
    std::remove(path.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace mkxas
