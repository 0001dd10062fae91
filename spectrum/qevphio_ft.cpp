// CHI2FTHDR, PUTFT and OPENFT.
#include "spectrum/qevphio_ft.h"

#include "library/dialogs.h"
#include "library/files.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/run.h"
#include "spectrum/prnrecf.h"
#include "spectrum/qevomio_dialog.h"
#include "spectrum/qevphio.h"

namespace spectrum {

void CHI2FTHDR(const lib::CHIHDR& chi, FTHDR& fthdr, const std::string& name) {
  // The fields as the chi file holds them: each text at its width.
  const lib::CHIHDR stored = lib::CHIHDR::Read(chi.Bytes());
  fthdr.sample = stored.sample;
  fthdr.data_file = stored.data_file;
  fthdr.date = stored.date;
  fthdr.instrument = stored.instrument;
  fthdr.crystal = stored.crystal;
  fthdr.absorber = stored.absorber;
  fthdr.edge = stored.edge;
  fthdr.e0_ev = stored.e0_ev;
  fthdr.jump = stored.edge_jump;
  fthdr.smooth_width = stored.smooth_width_per_angstrom;
  fthdr.smooth_passes = stored.smooth_passes;
  SetField(fthdr.source, lib::FNNAME(name));
}

std::int16_t PUTFT(const FTHDR& fthdr, const rt::Array<float>& re, const rt::Array<float>& im,
                   const std::string& name) {
  rt::Place here("PUTFT");
  if (!detail::FiniteOutput(name, {&re, &im}, fthdr.nr)) return 0;
  return lib::PUTOUT(2, name, FtImage(fthdr, re, im));
}

std::int16_t OPENFT(std::string& output_name, FTHDR& fthdr, std::string& base_name) {
  PrepareFtHeader(fthdr);
  PRNRECF(fthdr);
  rt::Print();
  return detail::OpenOutput(output_name, base_name, ".FT",
                            static_cast<std::int32_t>(FtBytesNeeded(fthdr)));
}

}  // namespace spectrum
