// CHI2FTHDR, PUTFT and OPENFT.
#include "spectrum/qevphio_ft.h"

#include "library/dialogs.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/run.h"
#include "spectrum/prnrecf.h"
#include "spectrum/qevomio_dialog.h"
#include "spectrum/qevphio.h"

namespace spectrum {

void CHI2FTHDR(const lib::CHIHDR& chi, FTHDR& fthdr, const std::string& name) {
  const auto image = chi.Bytes();
  Chi2FtHdr(image, fthdr, "");
  SetField(fthdr.source, lib::FNNAME(name));
}

void PUTFT(const FTHDR& fthdr, const rt::Array<float>& re, const rt::Array<float>& im) {
  rt::Place here("PUTFT");
  rt::Put(2, 1, FtImage(fthdr, re, im));
  rt::Close(2);
}

std::int16_t OPENFT(std::string& output_name, FTHDR& fthdr, std::string& base_name) {
  PrepareFtHeader(fthdr);
  PRNRECF(fthdr);
  rt::Print();
  return detail::OpenOutput(output_name, base_name, ".FT",
                            static_cast<std::int32_t>(FtBytesNeeded(fthdr)));
}

}  // namespace spectrum
