// FTHDR serialisation, field by field.
#include "spectrum/fthdr.h"

#include <algorithm>

#include "runtime/bytes.h"

namespace spectrum {

void SetField(std::string& field, std::string_view text) {
  const std::size_t width = field.size();
  field.assign(width, ' ');
  field.replace(0, std::min(width, text.size()), text.substr(0, width));
}

bool IsBlankField(std::string_view field) {
  for (char c : field)
    if (c != ' ' && c != '\0') return false;
  return true;
}

namespace {
void Put(std::span<std::uint8_t> buf, std::size_t off, const std::string& f) {
  rt::PutText(buf, off, f.size(), f);
}
}  // namespace

void PutFthdr(std::span<std::uint8_t> buf, const FTHDR& h) {
  Put(buf, 0, h.title);
  Put(buf, 40, h.crlf);
  Put(buf, 42, h.sample);
  Put(buf, 107, h.crlf_eof);
  Put(buf, 110, h.data_file);
  Put(buf, 122, h.date);
  Put(buf, 130, h.instrument);
  Put(buf, 142, h.crystal);
  Put(buf, 152, h.absorber);
  Put(buf, 154, h.edge);
  rt::PutF32(buf, 156, h.e0_ev);
  rt::PutF32(buf, 160, h.jump);
  rt::PutF32(buf, 164, h.smooth_width);
  rt::PutI16(buf, 168, h.smooth_passes);
  Put(buf, 170, h.source);
  Put(buf, 182, h.abs_phase);
  Put(buf, 194, h.sct_phase);
  Put(buf, 206, h.amplitude);
  Put(buf, 218, h.scatterer);
  rt::PutF32(buf, 220, h.kmin);
  rt::PutF32(buf, 224, h.kmax);
  rt::PutF32(buf, 228, h.de0_ev);
  Put(buf, 232, h.window);
  rt::PutF32(buf, 234, h.taper_pct);
  rt::PutF32(buf, 238, h.rmin);
  rt::PutF32(buf, 242, h.dr);
  rt::PutI16(buf, 246, h.nr);
}

FTHDR GetFthdr(std::span<const std::uint8_t> buf) {
  FTHDR h;
  auto get = [&](std::size_t off, std::string& f) { f = rt::GetText(buf, off, f.size()); };
  get(0, h.title);
  get(40, h.crlf);
  get(42, h.sample);
  get(107, h.crlf_eof);
  get(110, h.data_file);
  get(122, h.date);
  get(130, h.instrument);
  get(142, h.crystal);
  get(152, h.absorber);
  get(154, h.edge);
  h.e0_ev = rt::GetF32(buf, 156);
  h.jump = rt::GetF32(buf, 160);
  h.smooth_width = rt::GetF32(buf, 164);
  h.smooth_passes = rt::GetI16(buf, 168);
  get(170, h.source);
  get(182, h.abs_phase);
  get(194, h.sct_phase);
  get(206, h.amplitude);
  get(218, h.scatterer);
  h.kmin = rt::GetF32(buf, 220);
  h.kmax = rt::GetF32(buf, 224);
  h.de0_ev = rt::GetF32(buf, 228);
  get(232, h.window);
  h.taper_pct = rt::GetF32(buf, 234);
  h.rmin = rt::GetF32(buf, 238);
  h.dr = rt::GetF32(buf, 242);
  h.nr = rt::GetI16(buf, 246);
  return h;
}

}  // namespace spectrum
