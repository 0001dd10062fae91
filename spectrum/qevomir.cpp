// QEVOMIR: start-up and the per-spectrum loop.
#include "spectrum/qevomir.h"

#include <cstdint>
#include <string>

#include "library/chihdr.h"
#include "library/dialogs.h"
#include "library/files.h"
#include "library/graphics.h"
#include "library/printer.h"
#include "runtime/array.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/condrec.h"
#include "spectrum/dlgtext.h"
#include "spectrum/fthdr.h"
#include "spectrum/qevomio.h"
#include "spectrum/qevomio_dialog.h"
#include "spectrum/qevphio_ft.h"
#include "spectrum/qevsub_cond.h"
#include "spectrum/qevsub_stages.h"

namespace spectrum {

namespace {

namespace t = dlgtext;

// One output of the pass: while open() gives a file, announces it, writes
// it and ends with an empty line; a write that failed leaves the output out
// or, when the user wants another name, asks the base name and opens again.
template <typename Open, typename Writer>
void WriteOutput(const char* what, std::string& output_name, std::string& base_name, Open open, Writer write) {
  while (open() != 0) {
    rt::Print(std::string(what) + output_name + t::kWriting);
    const std::int16_t r = write();
    rt::Print();
    if (r == -1) return;
    if (r == 0) {
      output_name = "";
      return;
    }
    OUTBASENAME(base_name, output_name);
    // "*SKIP" here leaves this output out; as at the output's own prompt,
    // the bare name of its last attempt stands for the later outputs.
    if (rt::InStr(rt::UCase(base_name), "*SKIP") != 0) {
      base_name = lib::FNNOEXT(lib::FNNAME(output_name));
      output_name = "";
      return;
    }
  }
}

}  // namespace

void QEVOMIR() {
  // The six spectrum arrays of the run; each changes meaning from stage to
  // stage (energy: E, then E - E0 of the chi points; absorption: mu, then
  // Im(FT); wavelength: lambda, then r; angle: Bragg angle, then k).
  rt::Array<float> energy(kMaxPoints), absorption(kMaxPoints), wavelength(kMaxPoints),
      chi(kMaxPoints), angle(kMaxPoints), magnitude(kMaxPoints);
  SPECHDR spec;
  rt::Array<SCANBLK> blocks(kMaxBlocks);
  lib::CHIHDR chihdr;
  FTHDR fthdr;
  CONDREC cond;
  std::string input_name, output_name, base_name;
  std::int16_t n = 0, chistart = 0;

  lib::ANGFNT();
  rt::Color(6);
  rt::Print(std::string(t::kProgramTitle) + "  QEVOMIR  Ver. " + kQevomirVersion);
  rt::Print();
  lib::PRNOPEN();
  // On a read-only system disk the run goes on without the saved copies.
  if (!lib::TempProtected()) {
    const std::string report = lib::TEMPDIR() + detail::kReportFile;
    lib::TEMPCHK(report, 0);
    rt::Open(report, dos::OpenMode::kOutput, detail::kReportChannel);
    rt::Close(detail::kReportChannel);
  }
  SYSREAD(chihdr, fthdr, cond);
  // A read-only system disk and no printer driver: nothing could take the
  // report, so it starts off (line 12 can still turn it on).
  if (lib::TempProtected() && !rt::Dos().HasPrinterDevice()) cond.RPTON = 0;

  for (;;) {
    do {
      PICKINPUT(input_name, output_name);
    } while (READSPEC(spec, blocks, angle, wavelength, energy, absorption) != -1);
    cond.MEASURED = rt::InStr(spec.title, kTitleMeasured) != 0 ? -1 : 0;
    if (cond.MEASURED != 0) {
      std::string symbol = spec.absorber, edge = spec.edge;
      double c = 0;
      VICTPAR(symbol, edge, c);
      SetField(spec.absorber, symbol);
      SetField(spec.edge, edge);
      cond.VICRATIO = c;
    }
    CONDEDIT(cond, spec, chihdr, fthdr, base_name, output_name, input_name);
    n = spec.np;
    BKGNORM(spec, blocks, cond, wavelength, energy, chistart, absorption, n);
    if (cond.MEASURED != 0)
      WriteOutput(
          t::kWritingXan, output_name, base_name, [&] { return OPENXAN(output_name, spec, blocks, base_name); },
          [&] { return PUTXAN(spec, blocks, angle, energy, absorption, output_name); });
    HDRCOPY(spec, chihdr);
    CHIEXTR(chihdr, cond, energy, absorption, angle, chi, chistart, n, base_name);
    if (n <= 0) continue;  // no chi for this spectrum: nothing to write or transform
    WriteOutput(
        t::kWritingChi, output_name, base_name,
        [&] { return OPENCHI(output_name, chihdr, base_name, lib::kChiAxisEnergy); },
        [&] { return PUTCHI(chihdr, energy, chi, output_name); });
    rt::Array<float> re(kMaxPoints);
    CHI2FTHDR(chihdr, fthdr, base_name + ".CHI");
    FTSTAGE(spec, blocks, chihdr, fthdr, cond, energy, angle, chi, wavelength, re, absorption,
            magnitude, n, base_name);
    if (fthdr.nr <= 0) continue;  // no transform
    WriteOutput(
        t::kWritingFt, output_name, base_name, [&] { return OPENFT(output_name, fthdr, base_name); },
        [&] { return PUTFT(fthdr, re, absorption, output_name); });
  }
}

}  // namespace spectrum
