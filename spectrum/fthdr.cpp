// FTHDR serialisation, field by field.
#include "spectrum/fthdr.h"

#include <algorithm>

#include "spectrum/detail/fields.h"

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

// The 248 header bytes, every field at its offset.
template <class Header, class Field>
void FthdrFields(Header& h, const Field& field) {
  detail::FileHeadFields(h, field);
  field(130, h.instrument);
  field(142, h.crystal);
  field(152, h.absorber);
  field(154, h.edge);
  field(156, h.e0_ev);
  field(160, h.jump);
  field(164, h.smooth_width);
  field(168, h.smooth_passes);
  field(170, h.source);
  field(182, h.abs_phase);
  field(194, h.sct_phase);
  field(206, h.amplitude);
  field(218, h.scatterer);
  field(220, h.kmin);
  field(224, h.kmax);
  field(228, h.de0_ev);
  field(232, h.window);
  field(234, h.taper_pct);
  field(238, h.rmin);
  field(242, h.dr);
  field(246, h.nr);
}

}  // namespace

void PutFthdr(std::span<std::uint8_t> buf, const FTHDR& h) { FthdrFields(h, detail::FieldWriter(buf)); }

FTHDR GetFthdr(std::span<const std::uint8_t> buf) {
  FTHDR h;
  FthdrFields(h, detail::FieldReader(buf));
  return h;
}

}  // namespace spectrum
