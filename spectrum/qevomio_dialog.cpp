// QEVOMIO's dialogues and writers: input choice and reading, the output base
// name, the open sequence of an output with its free-space check, the .XAN
// and chi writers, the header copy and the normal end.
#include "spectrum/qevomio_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/dialogs.h"
#include "library/files.h"
#include "library/printer.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/program.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "spectrum/dlgtext.h"
#include "spectrum/prnrecx.h"

namespace spectrum {

namespace {

namespace t = dlgtext;

constexpr std::int16_t kInputChannel = 1;
constexpr std::int16_t kOutputChannel = 2;

// The most a spectrum file the program can hold takes: header, 10 blocks,
// 2001 points.  Bytes beyond are never read.
constexpr std::size_t kMaxSpecBytes =
    SPECHDR::kSize + SCANBLK::kSize * kMaxBlocks + 8 * static_cast<std::size_t>(kMaxPoints);

bool Has(const std::string& s, std::string_view what) { return rt::InStr(rt::UCase(s), what) != 0; }

}  // namespace

void PICKINPUT(std::string& input_name, const std::string& output_name) {
  rt::SetKey(1, "*END");
  lib::KEYCLEAR(2, 4);
  rt::SetKey(5, "*.*");
  rt::SetKey(6, "*.XAN");
  rt::SetKey(7, "*.XAS");
  rt::SetKey(8, ".XAN");
  rt::SetKey(9, lib::FNNOEXT(output_name));
  if (lib::OPNREAD(input_name, "XAS") != -1) PROGEXIT();
}

std::int16_t READSPEC(SPECHDR& hdr, rt::Array<SCANBLK>& blocks, rt::Array<float>& angle,
                      rt::Array<float>& wavelength, rt::Array<float>& energy,
                      rt::Array<float>& absorption) {
  rt::Place here("READSPEC");
  const std::uint64_t length = rt::Lof(kInputChannel);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(std::min<std::uint64_t>(length, kMaxSpecBytes)));
  if (!image.empty()) rt::Get(kInputChannel, 1, image);
  const SpecRead r = ParseSpec(image, hdr, blocks, angle, wavelength, energy, absorption);
  rt::Close(kInputChannel);
  if (r.status != SpecStatus::kRead) {
    rt::Beep();
    for (const std::string& line : r.message) rt::Print(line);
    return 0;
  }
  PRNRECX(hdr, blocks);
  return -1;
}

void OUTBASENAME(std::string& base_name, const std::string& output_name) {
  std::string drive, directory;
  lib::GETDDIR(drive, directory);
  rt::SetKey(1, "*.*");
  rt::SetKey(2, "*.CHI");
  rt::SetKey(3, "*.XAN");
  lib::KEYCLEAR(4, 8);
  for (;;) {
    rt::SetKey(9, lib::FNNOEXT(lib::FNSHORT(base_name, drive, directory, "")));
    rt::SetKey(10, lib::FNNOEXT(output_name));
    rt::Print();
    rt::KeyOn();
    std::string answer = lib::INPUTFN(t::kBasePrompt, drive, directory, "");
    for (;;) {
      if (Has(answer, "*END") || Has(answer, "*SKIP")) {
        rt::KeyOff();
        base_name = lib::FNNOEXT(answer);
        return;
      }
      if (rt::InStr(answer, "*") == 0 && rt::InStr(answer, "?") == 0) break;
      lib::DIRLIST(answer);
      answer = lib::INPUTFN(t::kBasePrompt, drive, directory, "");
    }
    rt::KeyOff();
    base_name = lib::FNNOEXT(answer);
    switch (lib::FILEXIST(base_name + ".CHI")) {
      case -1:
        rt::Beep();
        rt::Print(t::kSameChiExists);
        return;
      case 52: case 55: case 64: case 75: case 76:
        rt::Beep();
        rt::Print(t::kBadBaseName);
        continue;
      case 68: case 71:
        rt::Beep();
        rt::Print(t::kDiskNotReady);
        return;
      case 72:
        rt::Beep();
        rt::Print(t::kDiskFault);
        return;
      default:
        return;
    }
  }
}

std::int16_t DISKCHK(std::int32_t need, const std::string& name) {
  rt::Place here("DISKCHK");
  if (lib::DSKSPAC(name) > need) return -1;
  rt::Close(kOutputChannel);  // the staged output goes; an old file stays
  rt::Beep();
  rt::Print({t::kNoSpace, static_cast<long>(need), t::kNeedBytes});
  return 0;
}

namespace detail {

std::int16_t OpenOutput(std::string& output_name, std::string& base_name, std::string_view extension,
                        std::int32_t need) {
  // A base name answered "*END" or "*SKIP" at the conditions screen acts at
  // the first output, as it would at this output's own prompt.
  bool asked = false;
  for (;;) {
    if (Has(base_name, "*END")) PROGEXIT();
    if (Has(base_name, "*SKIP")) {
      // After a prompt of this output, the bare name of its last attempt (no
      // drive, directory or extension) stands for the later outputs.
      if (asked) base_name = lib::FNNOEXT(lib::FNNAME(output_name));
      output_name = "";
      return 0;
    }
    output_name = base_name + std::string(extension);
    std::string mode = "BN";
    lib::OPNFILE(output_name, mode, kOutputChannel, need);
    if (mode == "I") {
      output_name = "";
      return 0;
    }
    if (mode.empty() && DISKCHK(need, output_name) == -1) return -1;
    OUTBASENAME(base_name, output_name);
    asked = true;
  }
}

bool FiniteOutput(const std::string& name, std::initializer_list<const rt::Array<float>*> arrays, int n) {
  for (const rt::Array<float>* a : arrays)
    for (int i = 1; i <= n; ++i)
      if (!std::isfinite((*a)(i))) {
        rt::Close(kOutputChannel);
        rt::Beep();
        rt::Print(rt::WithName(t::kNotFiniteOut, name));
        return false;
      }
  return true;
}

}  // namespace detail

std::int16_t OPENXAN(std::string& output_name, SPECHDR& hdr, const rt::Array<SCANBLK>& blocks,
                     std::string& base_name) {
  PrepareXanHeader(hdr);
  PRNRECX(hdr, blocks);
  rt::Print();
  return detail::OpenOutput(output_name, base_name, ".XAN",
                            static_cast<std::int32_t>(XanBytesNeeded(hdr)));
}

std::int16_t OPENCHI(std::string& output_name, lib::CHIHDR& chi, std::string& base_name,
                     std::string_view axis) {
  PrepareChiHeader(chi, axis);
  lib::PRNRECC(chi);
  rt::Print();
  return detail::OpenOutput(output_name, base_name, ".CHI",
                            static_cast<std::int32_t>(ChiBytesNeeded(chi)));
}

std::int16_t PUTXAN(const SPECHDR& hdr, const rt::Array<SCANBLK>& blocks, const rt::Array<float>& angle,
                    const rt::Array<float>& energy, const rt::Array<float>& absorption,
                    const std::string& output_name) {
  rt::Place here("PUTXAN");
  if (!detail::FiniteOutput(output_name, {&absorption, IsAngleAxis(hdr) ? &angle : &energy}, hdr.np)) return 0;
  return lib::PUTOUT(kOutputChannel, output_name, XanImage(hdr, blocks, angle, energy, absorption));
}

std::int16_t PUTCHI(const lib::CHIHDR& chi, const rt::Array<float>& x, const rt::Array<float>& chi_values,
                    const std::string& output_name) {
  rt::Place here("PUTCHI");
  if (!detail::FiniteOutput(output_name, {&x, &chi_values}, chi.n_points)) return 0;
  return lib::PUTOUT(kOutputChannel, output_name, ChiImage(chi, x, chi_values));
}

void HDRCOPY(const SPECHDR& hdr, lib::CHIHDR& chi) { HdrCopy(hdr, chi); }

void PROGEXIT() {
  // The outputs are in place by now; a close that fails is the printer's
  // (its command ended badly), told and not fatal.
  (void)lib::PRNGUARD([] { rt::CloseAll(); });
  lib::TEMPDEL(lib::TEMPDIR() + detail::kReportFile, detail::kReportChannel);
  lib::PRNCLOSE();
  rt::EndProgram();
}

}  // namespace spectrum
