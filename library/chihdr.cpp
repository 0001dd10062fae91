// CHIHDR: the chi file's header record, field by field at its offsets.
#include "library/chihdr.h"

#include <cmath>
#include <stdexcept>

#include "runtime/bytes.h"
#include "runtime/strings.h"

namespace lib {

namespace {

// A text field: as it stands when it fills the field, else cut after the
// last whole character that fits and padded with blanks.
void PutField(std::span<std::uint8_t> buf, std::size_t off, std::size_t width,
              std::string_view text) {
  if (text.size() > width) {
    std::size_t end = 0;
    while (end < text.size()) {
      const std::size_t len = rt::CharLen(text, end);
      if (end + len > width) break;
      end += len;
    }
    text = text.substr(0, end);
  }
  rt::PutText(buf, off, width, text);
}

bool Contains(std::string_view s, std::string_view what) { return rt::InStr(s, what) != 0; }

}  // namespace

void CHIHDR::Write(std::span<std::uint8_t> out) const {
  if (out.size() < kSize) throw std::invalid_argument("CHIHDR: buffer shorter than 224 bytes");
  PutField(out, 0, 40, title);
  out[40] = title_end[0];
  out[41] = title_end[1];
  PutField(out, 42, 65, sample);
  for (std::size_t i = 0; i < 3; ++i) out[107 + i] = sample_end[i];
  PutField(out, 110, 12, data_file);
  PutField(out, 122, 8, date);
  PutField(out, 130, 12, instrument);
  PutField(out, 142, 10, crystal);
  PutField(out, 152, 2, absorber);
  PutField(out, 154, 2, edge);
  rt::PutF32(out, 156, e0_ev);
  rt::PutF32(out, 160, edge_jump);
  rt::PutF32(out, 164, smooth_width_per_angstrom);
  rt::PutI16(out, 168, smooth_passes);
  PutField(out, 170, 12, ft_source);
  rt::PutF32(out, 182, ft_kmin_per_angstrom);
  rt::PutF32(out, 186, ft_kmax_per_angstrom);
  rt::PutF32(out, 190, ft_de0_ev);
  PutField(out, 194, 12, ft_file);
  rt::PutF32(out, 206, ift_rmin_angstrom);
  rt::PutF32(out, 210, ift_rmax_angstrom);
  rt::PutF32(out, 214, k_first_per_angstrom);
  rt::PutF32(out, 218, k_step_per_angstrom);
  rt::PutI16(out, 222, n_points);
}

std::array<std::uint8_t, CHIHDR::kSize> CHIHDR::Bytes() const {
  std::array<std::uint8_t, kSize> b{};
  Write(b);
  return b;
}

CHIHDR CHIHDR::Read(std::span<const std::uint8_t> in) {
  if (in.size() < kSize) throw std::invalid_argument("CHIHDR: fewer than 224 bytes");
  CHIHDR h;
  h.title = rt::GetText(in, 0, 40);
  h.title_end = {in[40], in[41]};
  h.sample = rt::GetText(in, 42, 65);
  h.sample_end = {in[107], in[108], in[109]};
  h.data_file = rt::GetText(in, 110, 12);
  h.date = rt::GetText(in, 122, 8);
  h.instrument = rt::GetText(in, 130, 12);
  h.crystal = rt::GetText(in, 142, 10);
  h.absorber = rt::GetText(in, 152, 2);
  h.edge = rt::GetText(in, 154, 2);
  h.e0_ev = rt::GetF32(in, 156);
  h.edge_jump = rt::GetF32(in, 160);
  h.smooth_width_per_angstrom = rt::GetF32(in, 164);
  h.smooth_passes = rt::GetI16(in, 168);
  h.ft_source = rt::GetText(in, 170, 12);
  h.ft_kmin_per_angstrom = rt::GetF32(in, 182);
  h.ft_kmax_per_angstrom = rt::GetF32(in, 186);
  h.ft_de0_ev = rt::GetF32(in, 190);
  h.ft_file = rt::GetText(in, 194, 12);
  h.ift_rmin_angstrom = rt::GetF32(in, 206);
  h.ift_rmax_angstrom = rt::GetF32(in, 210);
  h.k_first_per_angstrom = rt::GetF32(in, 214);
  h.k_step_per_angstrom = rt::GetF32(in, 218);
  h.n_points = rt::GetI16(in, 222);
  return h;
}

void CHIHDR::SetSeparators() {
  title_end = {0x0D, 0x0A};
  sample_end = {0x0D, 0x0A, 0x1A};
}

bool CHIHDR::HasSeparators() const {
  return sample_end[0] == 0x0D && sample_end[1] == 0x0A && sample_end[2] == 0x1A;
}

bool ChiHeaderUsable(const CHIHDR& h) {
  if (!(h.e0_ev >= 0.0f && h.e0_ev <= kChiMaxEnergyEv)) return false;
  for (const float v : {h.edge_jump, h.smooth_width_per_angstrom, h.ft_kmin_per_angstrom, h.ft_kmax_per_angstrom,
                        h.ft_de0_ev, h.ift_rmin_angstrom, h.ift_rmax_angstrom})
    if (!std::isfinite(v)) return false;
  return std::fabs(h.k_first_per_angstrom) <= kChiMaxK && std::fabs(h.k_step_per_angstrom) <= kChiMaxK;
}

bool ChiPointUsable(float x, float chi) {
  return std::fabs(x) <= kChiMaxEnergyEv && std::fabs(chi) <= kChiMaxValue;
}

bool CHIHDR::IsEnergyKind() const { return Contains(title, kChiAxisEnergy); }
bool CHIHDR::IsWaveNumberKind() const { return Contains(title, kChiAxisWaveNo); }

}  // namespace lib
