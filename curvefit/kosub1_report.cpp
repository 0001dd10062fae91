// KOSUB1: the printed fit report REPORT with its parameter line REPPARROW
// and line end REPBLANK, on the printer channel (channel 3).
#include <cstdint>
#include <string>
#include <string_view>

#include "curvefit/detail/koru_texts.h"
#include "curvefit/report.h"
#include "curvefit/tables.h"
#include "library/dectab.h"
#include "library/dialogs.h"
#include "library/hardcopy.h"
#include "library/printer.h"
#include "library/prompts.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/numtext.h"
#include "runtime/run.h"
#include "runtime/strings.h"
#include "runtime/using.h"
#include "spectrum/analrpt.h"

namespace curvefit {

namespace {

namespace t = detail::koru_text;

constexpr int kPrinter = 3;
constexpr int kNormal = 6;
constexpr int kCopyingColour = 28;

// The graph areas of the copies: the editor's data graph, and the two
// graphs after a fit (data and fit, residual).
constexpr std::int16_t kDataX1 = 204, kDataX2 = 639, kDataY1 = 128;
constexpr std::int16_t kFitX1 = 176, kFitX2 = 407, kResX1 = 408, kResX2 = 639, kFitY1 = 256;
constexpr std::int16_t kGraphY2 = 399;

void Out(const std::string& bytes) { rt::Print(kPrinter, bytes, rt::kNoEnd); }

// A text field of the data file as printed: control bytes become blanks,
// so that a file cannot send printer codes.
std::string Printable(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t len = rt::CharLen(raw, i);
    const auto b = static_cast<std::uint8_t>(raw[i]);
    const bool ank = (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF);
    out += len == 2 ? std::string(raw.substr(i, 2)) : std::string(1, ank ? raw[i] : ' ');
    i += len;
  }
  return out;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// A number printed as an item: a leading blank (or "-") and a trailing blank.
std::string Num(float x) { return rt::STR(x) + " "; }

std::string Pk(std::string_view text) { return lib::PRNKANJI(text); }

// The two header lines that a report of four or more shells repeats above
// its large copy: the sample, and the file and date.
std::string SampleLine(const lib::CHIHDR& hdr) {
  return Pk(t::kSample) + lib::PRNBOLD(1) + Pk(Printable(hdr.sample)) + lib::PRNBOLD(0);
}
std::string FileLine(const std::string& base) {
  return Pk(spectrum::detail::FullWidth(Printable(base)) + "  Date " + rt::Date());
}

}  // namespace

void REPBLANK(std::int16_t flag) {
  if (flag != 0) {
    lib::GRCOPYLN();
  } else {
    rt::Print(kPrinter, "");
  }
}

void REPPARROW(std::int16_t shell, const std::string& label, const SHELLPAR& rec, std::int16_t margin,
               bool fitted) {
  const auto at = [margin](int dx) { return lib::PRNHPOS(static_cast<std::int16_t>(margin + dx)); };
  Out(at(0) + rt::STR(static_cast<int>(shell)) + " " + at(24) + Pk(label) + at(69));
  switch (rec.cond) {
    case kFree: Out(Pk(t::kFree)); break;
    case kBound: Out(Pk(t::kBound)); break;
    case kConstant: Out(Pk(t::kConstant)); break;
    case kSum:
    case kRatio:
    case kDiff: {
      const char* sign = rec.cond == kSum ? "+" : rec.cond == kRatio ? "/" : "-";
      Out(rt::USING("@(#)@", {sign, rec.link, Pk(t::kTied)}));
      break;
    }
    default: break;
  }
  Out(at(117) + lib::DECTAB(2, rec.init));
  if (fitted) Out(at(189) + lib::DECTAB(3, rec.value));
}

void REPORT(const lib::CHIHDR& hdr, const ParTable& r, const ParTable& b, const ParTable& third,
            const ParTable& sigma, const ParTable& de0, const ParTable& sixth, const std::string& absfile,
            const rt::Array<std::string>& scat, const rt::Array<std::string>& phase,
            const rt::Array<std::string>& amp, std::int16_t nshell, float kmin, float kmax,
            const std::string& base, float residual, const std::string& label3, const std::string& label6,
            std::int16_t plane) {
  rt::Place here("REPORT");
  const bool fitted = residual >= 0.0f;
  if (nshell > 2) Out(lib::PRNINIT(1));  // a page of its own
  const std::int16_t pitch = lib::PRNTYPE() == "E" ? 36 : 32;

  // The copy: 0 none, 1 small, 2 large on its own, -2 large beside the text.
  std::int16_t mode = 0;
  std::int16_t margin = 0;
  if (plane < 0) {
    // No copy, whose start sets the printer up: the set-up here, after the
    // reset of a page of its own too, so that PC-PR's downloaded Å is
    // defined before the first one, whichever printout of the run came first.
    Out(lib::PRNINIT(0));
    margin = lib::PRNCOLS() == 80 ? 30 : 0;
    rt::Print(kPrinter, lib::PRNLF(pitch));
  } else {
    std::int16_t x1 = kFitX1, y1 = kFitY1, x2 = kFitX2;
    if (fitted) {
      mode = -2;
    } else {
      mode = lib::COPYSIZE();
      if (mode == 0) return;
      if (mode == 2 && lib::PRNCOLS() == 136 && lib::YESNO(t::kSideBySide) == -1) mode = -2;
      x1 = kDataX1;
      y1 = kDataY1;
      x2 = kDataX2;
    }
    margin = lib::GRCOPY(x1, y1, x2, kGraphY2, mode, plane);
    if (fitted) mode = -2;  // the after-fit graphs are low: GRCOPY took them as small
    // On an 80-column PC-PR printer the text beside a copy starts at the
    // left edge, after a fit as before one: with the margin of 12 the
    // scatterer lines would run into the graph.
    if (lib::PRNCOLS() == 136 || (lib::PRNTYPE() == "P" && lib::PRNCOLS() == 80 && (mode == 1 || mode == -2))) {
      margin = 0;
    } else if (mode != 2) {
      margin = 12;
    } else if (margin > 30) {
      margin = 30;
    }
    rt::Color(kCopyingColour);
    rt::Print(t::kCopying);
    rt::Color(kNormal);
  }
  const std::string start = lib::PRNHPOS(margin);
  const auto line = [&](const std::string& bytes) {
    Out(start + bytes);
    REPBLANK(mode);
  };

  // The header.
  line(SampleLine(hdr));
  line(FileLine(base));
  line(Pk(t::kAbsorber + Printable(hdr.absorber) + "  " + TrimRight(Printable(hdr.edge)) + t::kEdge +
          t::kAbsPhase + TABLEDESC(absfile)));
  line(Pk(t::kRange) + lib::DECTAB(2, kmin) + "-" + Num(kmax) + lib::ANGPRN() + lib::PRNSUPSUB(1) + "-1" +
       lib::PRNSUPSUB(0));
  line(Pk(t::kScatHeading));

  // The scatterers: always six lines.  PC-PR's kanji are wider than the
  // room beside a copy on 80 columns: there the descriptions go without the
  // blank after each comma, so that they end before the graph.
  const bool tight = mode != 0 && mode != 2 && lib::PRNTYPE() == "P" && lib::PRNCOLS() == 80;
  const auto desc = [tight](const std::string& choice) {
    std::string d = TABLEDESC(choice);
    if (tight)
      for (std::size_t at = d.find(", "); at != std::string::npos; at = d.find(", ", at + 1)) d.erase(at + 1, 1);
    return d;
  };
  for (int n = 1; n <= nshell; ++n) {
    line(Pk(std::string(t::kShell) + std::to_string(n) + " " + Printable(scat(n))) +
         lib::PRNHPOS(static_cast<std::int16_t>(margin + 48)) + Pk(desc(phase(n))) +
         lib::PRNHPOS(static_cast<std::int16_t>(margin + 166)) + Pk(desc(amp(n))));
  }
  for (int n = nshell + 1; n <= 6; ++n) REPBLANK(mode);

  if (fitted) Out(start + Pk(t::kResidual) + lib::DECTAB(2, residual * 100.0f) + "%");
  REPBLANK(mode);
  Out(start + Pk(t::kParHeading));
  if (fitted) Out(Pk(std::string("       ") + t::kResult));
  REPBLANK(mode);

  // The copy beside the parameter lines: after a fit the residual graph;
  // a small copy ends here.
  if (mode != 0) {
    std::int16_t m = -2;
    if (fitted) {
      lib::GRCOPY(kFitX1, -1, kFitX2, kGraphY2, m, plane);
      m = -2;
      lib::GRCOPY(kResX1, kFitY1, kResX2, kGraphY2, m, plane);
    } else if (mode == 1) {
      m = 1;
      lib::GRCOPY(kDataX1, -1, kDataX2, kGraphY2, m, plane);
      Out(lib::PRNLF(pitch));
    }
  }

  const std::string angstrom = lib::ANGPRN();
  const std::string labels[kColumns] = {
      Pk(t::kLabelR) + angstrom,
      Pk(t::kLabelB),
      label3,
      Pk(t::kLabelSigma) + angstrom,
      Pk(t::kLabelDE0) + lib::PRNSUPSUB(-1) + "0" + lib::PRNSUPSUB(0) + "/eV",
      label6,
  };
  const ParTable* tables[kColumns] = {&r, &b, &third, &sigma, &de0, &sixth};
  // Finishes the copy that runs: the residual graph after a fit, else the
  // data graph.
  const auto finish = [&](std::int16_t m) {
    if (fitted) {
      lib::GRCOPY(kResX1, -1, kResX2, kGraphY2, m, plane);
    } else {
      lib::GRCOPY(kDataX1, -1, kDataX2, kGraphY2, m, plane);
    }
  };
  for (int n = 1; n <= nshell; ++n) {
    const std::int16_t flag = n < 3 && mode == -2 ? -1 : 0;
    for (int c = 0; c < kColumns; ++c) {
      REPPARROW(static_cast<std::int16_t>(n), labels[c], (*tables[c])(n), margin, fitted);
      REPBLANK(flag);
    }
    if (n == 2 && mode == -2) {
      lib::GRCOPYLN();
      finish(-2);
      Out(lib::PRNLF(pitch));
    }
  }

  // The end: 1 or 2 shells leave the paper for the next report, 3 or more
  // end the page.
  const std::int16_t half_more = static_cast<std::int16_t>(pitch * 3 / 2);
  if (nshell == 1) {
    if (mode != 2)
      for (int i = 0; i < 6; ++i) REPBLANK(mode == -2 ? -1 : 0);
    if (mode == 2 || mode == -2) {
      finish(mode);
    } else {
      rt::Print(kPrinter, lib::PRNLF(half_more));
    }
  } else if (nshell == 2) {
    if (mode == 2) finish(mode);
    if (mode != 2 && mode != -2) rt::Print(kPrinter, lib::PRNLF(half_more));
  } else if (nshell == 3) {
    if (mode == 2) {
      finish(mode);
    } else {
      Out("\f");
    }
  } else {
    Out("\f");
    if (mode == 2) {
      rt::Print(kPrinter, "");
      rt::Print(kPrinter, start + SampleLine(hdr));
      rt::Print(kPrinter, start + FileLine(base));
      finish(mode);
    }
  }
  lib::PRNFLUSH();
}

}  // namespace curvefit
