// QEVOMIO: spectrum-file records, the reading of a spectrum file image with
// its checks, and the images of the .XAN and chi outputs.
#include "spectrum/qevomio.h"

#include <algorithm>
#include <cmath>

#include "runtime/bytes.h"
#include "spectrum/detail/fields.h"
#include "spectrum/qevtext.h"

namespace spectrum {

namespace {

// The 224 header bytes, every field at its offset.
template <class Header, class Field>
void SpechdrFields(Header& h, const Field& field) {
  detail::FileHeadFields(h, field);
  field(130, h.time);
  field(138, h.instrument);
  field(150, h.crystal);
  field(160, h.d_spacing);
  field(164, h.reserved1);
  field(168, h.source1);
  field(172, h.source2);
  field(176, h.io_term);
  field(180, h.i_term);
  field(184, h.absorber);
  field(186, h.edge);
  field(188, h.e0_ev);
  field(192, h.vc);
  field(194, h.vic_a);
  field(198, h.vic_b);
  field(202, h.vic_c);
  field(206, h.jump);
  field(210, h.reserved2);
  field(216, h.nb);
  field(218, h.blocks_end);
  field(222, h.np);
}

// A 14-byte scan block at off.
template <class Block, class Field>
void ScanblkFields(Block& b, std::size_t off, const Field& field) {
  field(off, b.start);
  field(off + 4, b.step);
  field(off + 8, b.count_time);
  field(off + 12, b.points);
}

bool Contains(const std::string& s, std::string_view what) {
  return s.find(what) != std::string::npos;
}

// The numbers of the header and the scan blocks a file can hold: finite,
// and E0 an energy a measurement can have (0 when not yet known).
bool UsableNumbers(const SPECHDR& h, std::span<const std::uint8_t> file) {
  for (const float v : {h.d_spacing, h.source1, h.source2, h.io_term, h.i_term, h.vic_a, h.vic_b, h.vic_c,
                        h.jump, h.blocks_end})
    if (!std::isfinite(v)) return false;
  if (!(h.e0_ev >= 0.0f && h.e0_ev <= kMaxEnergyEv)) return false;
  for (int b = 0; b < h.nb; ++b) {
    const SCANBLK s = GetScanblk(file, SPECHDR::kSize + SCANBLK::kSize * static_cast<std::size_t>(b));
    if (!std::isfinite(s.start) || !std::isfinite(s.step) || !std::isfinite(s.count_time)) return false;
  }
  return true;
}

SpecRead Refuse(SpecStatus status, std::string line) {
  SpecRead r;
  r.status = status;
  if (status == SpecStatus::kBadContent) r.message.push_back(text::kBadContent);
  r.message.push_back(std::move(line));
  return r;
}

}  // namespace

void PutSpechdr(std::span<std::uint8_t> buf, const SPECHDR& h) {
  SpechdrFields(h, detail::FieldWriter(buf));
}

SPECHDR GetSpechdr(std::span<const std::uint8_t> buf) {
  SPECHDR h;
  SpechdrFields(h, detail::FieldReader(buf));
  return h;
}

void PutScanblk(std::span<std::uint8_t> buf, std::size_t off, const SCANBLK& b) {
  ScanblkFields(b, off, detail::FieldWriter(buf));
}

SCANBLK GetScanblk(std::span<const std::uint8_t> buf, std::size_t off) {
  SCANBLK b;
  ScanblkFields(b, off, detail::FieldReader(buf));
  return b;
}

bool IsAngleAxis(const SPECHDR& h) { return Contains(h.title, kAxisAngle); }
bool IsEnergyAxis(const SPECHDR& h) { return Contains(h.title, kAxisEnergy); }
bool IsMeasured(const SPECHDR& h) { return Contains(h.title, kTitleMeasured); }

SpecRead ParseSpec(std::span<const std::uint8_t> file, SPECHDR& hdr, rt::Array<SCANBLK>& blocks,
                   rt::Array<float>& angle, rt::Array<float>& wavelength,
                   rt::Array<float>& energy, rt::Array<float>& absorption) {
  if (file.size() < SPECHDR::kSize) return Refuse(SpecStatus::kWrongKind, text::kWrongKind);
  const SPECHDR h = GetSpechdr(file);
  const bool separators = file[107] == 0x0D && file[108] == 0x0A && file[109] == 0x1A;
  const bool kind = Contains(h.title, kTitleMeasured) || Contains(h.title, kTitleNormalised);
  const bool by_angle = IsAngleAxis(h);
  if (!separators || !kind || !(by_angle || IsEnergyAxis(h)))
    return Refuse(SpecStatus::kWrongKind, text::kWrongKind);
  if (h.nb < 1 || h.nb > kMaxBlocks) return Refuse(SpecStatus::kBadContent, text::kBadBlocks);
  if (h.np < kMinPoints || h.np > kMaxPoints)
    return Refuse(SpecStatus::kBadContent, text::kBadPoints);
  const std::size_t points_at = SPECHDR::kSize + SCANBLK::kSize * static_cast<std::size_t>(h.nb);
  if (file.size() < points_at + 8 * static_cast<std::size_t>(h.np))
    return Refuse(SpecStatus::kBadContent, text::kShortFile);
  if (!UsableNumbers(h, file)) return Refuse(SpecStatus::kBadContent, text::kBadHeaderNumbers);

  // Convert into work arrays first: the caller's arrays change only for a
  // file that is accepted.
  const int np = h.np;
  std::vector<float> th(np), e(np), y(np);
  const float c = by_angle ? 6199.214f / h.d_spacing : 0.0f;
  if (by_angle && !(h.d_spacing > 0.0f)) return Refuse(SpecStatus::kBadContent, text::kBadSpacing);
  for (int i = 0; i < np; ++i) {
    const std::size_t off = points_at + 8 * static_cast<std::size_t>(i);
    const float x = rt::GetF32(file, off);
    y[i] = rt::GetF32(file, off + 4);
    if (by_angle) {
      th[i] = x;
      const float s = std::sin(x * 0.01745329f);
      if (!(s > 0.0f)) return Refuse(SpecStatus::kBadContent, text::kBadAngle);
      e[i] = c / s;
    } else {
      e[i] = x;
    }
    if (!(e[i] > 0.0f) || !std::isfinite(e[i]))
      return Refuse(SpecStatus::kBadContent, by_angle ? text::kBadAngle : text::kBadEnergy);
    if (!(e[i] <= kMaxEnergyEv) || !(std::fabs(y[i]) <= kMaxAbsorption))
      return Refuse(SpecStatus::kBadContent, text::kBadValues);
    if (i > 0 && !(e[i] > e[i - 1])) return Refuse(SpecStatus::kBadContent, text::kNotAscending);
  }

  // A spectrum without any change of its absorption has no edge: no
  // measurement gives one.
  if (std::all_of(y.begin(), y.end(), [&](float v) { return v == y.front(); }))
    return Refuse(SpecStatus::kBadContent, text::kBadValues);

  hdr = h;
  blocks.redim(1, kMaxBlocks);
  for (int b = 1; b <= h.nb; ++b)
    blocks(b) = GetScanblk(file, SPECHDR::kSize + SCANBLK::kSize * static_cast<std::size_t>(b - 1));
  for (int i = 1; i <= np; ++i) {
    if (by_angle) angle(i) = th[i - 1];
    energy(i) = e[i - 1];
    wavelength(i) = 12398.43f / energy(i);
    absorption(i) = y[i - 1];
  }
  SpecRead r;
  r.status = SpecStatus::kRead;
  return r;
}

void PrepareXanHeader(SPECHDR& hdr) {
  std::string title;
  if (IsAngleAxis(hdr))
    title = std::string(kTitleNormalised) + kAxisAngle;
  else if (IsEnergyAxis(hdr))
    title = std::string(kTitleNormalised) + kAxisEnergy;
  if (!title.empty()) {
    title.resize(hdr.title.size(), ' ');
    hdr.title = title;
  }
  hdr.crlf = "\r\n";
  hdr.crlf_eof = "\r\n\x1A";
}

long XanBytesNeeded(const SPECHDR& hdr) {
  return static_cast<long>(SPECHDR::kSize) + 14L * hdr.nb + 8L * hdr.np;
}

std::vector<std::uint8_t> XanImage(const SPECHDR& hdr, const rt::Array<SCANBLK>& blocks,
                                   const rt::Array<float>& angle, const rt::Array<float>& energy,
                                   const rt::Array<float>& absorption) {
  const int nb = hdr.nb > 0 ? hdr.nb : 0;
  const int np = hdr.np > 0 ? hdr.np : 0;
  std::vector<std::uint8_t> out(SPECHDR::kSize + SCANBLK::kSize * nb + 8 * static_cast<std::size_t>(np));
  PutSpechdr(out, hdr);
  for (int b = 1; b <= nb; ++b)
    PutScanblk(out, SPECHDR::kSize + SCANBLK::kSize * static_cast<std::size_t>(b - 1), blocks(b));
  const bool by_angle = IsAngleAxis(hdr);
  const std::size_t at = SPECHDR::kSize + SCANBLK::kSize * static_cast<std::size_t>(nb);
  for (int i = 1; i <= np; ++i) {
    const std::size_t off = at + 8 * static_cast<std::size_t>(i - 1);
    rt::PutF32(out, off, by_angle ? angle(i) : energy(i));
    rt::PutF32(out, off + 4, absorption(i));
  }
  return out;
}

// ---------------------------------------------------------------------------
// The chi file

void HdrCopy(const SPECHDR& spec, lib::CHIHDR& chi) {
  chi.sample = spec.sample;
  chi.data_file = spec.data_file;
  chi.date = spec.date;
  chi.instrument = spec.instrument;
  chi.crystal = spec.crystal;
  chi.absorber = spec.absorber;
  chi.edge = spec.edge;
  chi.e0_ev = spec.e0_ev;
  chi.edge_jump = spec.jump;
}

void PrepareChiHeader(lib::CHIHDR& chi, std::string_view axis) {
  chi.title = std::string(lib::kChiTitle) + std::string(axis);
  chi.SetSeparators();
}

void SetChiExtraction(lib::CHIHDR& chi, float smooth_width, std::int16_t passes, std::int16_t n) {
  chi.smooth_width_per_angstrom = smooth_width;
  chi.smooth_passes = passes;
  chi.n_points = n;
}

long ChiBytesNeeded(const lib::CHIHDR& chi) {
  return static_cast<long>(lib::CHIHDR::kSize) + 8L * std::max<int>(chi.n_points, 0);
}

std::vector<std::uint8_t> ChiImage(const lib::CHIHDR& chi, const rt::Array<float>& x,
                                   const rt::Array<float>& y) {
  const int n = std::max<int>(chi.n_points, 0);
  std::vector<std::uint8_t> out(lib::CHIHDR::kSize + 8 * static_cast<std::size_t>(n));
  chi.Write(out);
  for (int i = 1; i <= n; ++i) {
    const std::size_t off = lib::CHIHDR::kSize + 8 * static_cast<std::size_t>(i - 1);
    rt::PutF32(out, off, x(i));
    rt::PutF32(out, off + 4, y(i));
  }
  return out;
}

}  // namespace spectrum
