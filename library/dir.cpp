// DIR: the directory listing with its recovery menu (DIRRECOVER).
#include <algorithm>
#include <climits>
#include <string>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/files.h"
#include "library/prompts.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

namespace {

namespace t = detail::text;

constexpr char kNoChoice = ' ';
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtWidth = 4;  // the point and three characters
constexpr std::size_t kEntryWidth = 18;
constexpr std::size_t kLineWidth = 80;
constexpr char kDirMark[] = "<DIR> ";
constexpr char kFreeWording[] = "Bytes free";

// State of the module.
struct State {
  std::string spec;  // the path pattern listed
  int last_error = 0;
  char last_choice = kNoChoice;  // blank at the start of every listing
};
State g;

std::string Padded(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// One entry: the name in 8 columns, the extension with its point in 4, and
// "<DIR> " or six blanks.
std::string Entry(const dos::DirEntry& e) {
  std::string base = e.name, ext;
  if (e.name != "." && e.name != "..") {
    if (const std::size_t dot = detail::FindChar(e.name, '.'); dot != std::string::npos) {
      base = e.name.substr(0, dot);
      ext = e.name.substr(dot);
    }
  }
  return Padded(base, kNameWidth) + Padded(ext, kExtWidth) + (e.is_dir ? kDirMark : "      ");
}

void Show(const dos::Listing& listing) {
  rt::Print(listing.current_dir);
  const std::size_t per_line = kLineWidth / kEntryWidth;
  std::string line;
  std::size_t n = 0;
  for (const dos::DirEntry& e : listing.entries) {
    line += Entry(e);
    if (++n % per_line == 0) {
      rt::Print(line);
      line.clear();
    }
  }
  if (!line.empty()) rt::Print(line);
  const long free = static_cast<long>(std::min<std::uint64_t>(listing.free_bytes, LONG_MAX));
  rt::Print({free, kFreeWording});
}

}  // namespace

namespace detail {

void ResetDir() { g = State{}; }

bool DIRRECOVER(int code) {
  g.last_error = code;
  rt::Locate(rt::CsrLin(), 1);
  switch (code) {
    case 52: case 64: case 75: case 76:
      rt::Print(rt::WithName(t::kBadPath, g.spec));
      break;
    case 68: case 71:
      rt::Print(t::kNotReady);
      break;
    case 72:
      rt::Print(t::kMediaError);
      break;
    default:
      throw rt::RuntimeError(code, "DIRLIST");
  }
  rt::HandlingError handling(code);
  for (;;) {
    rt::Beep();
    rt::Print(t::kDirMenu1);
    rt::Print(t::kMenuSIQ);
    g.last_choice = SELMENU("CDXSIQ", "")[0];
    switch (g.last_choice) {
      case 'C':
        g.spec = rt::InputItem(t::kPathPrompt);
        return true;
      case 'D':
        g.spec = OnDrive(g.spec, ReadDriveLetter(t::kDirDrive));
        return true;
      case 'X':
        WAITREADY();
        return true;
      case 'I':
        return false;
      case 'S':
        DosCommand();
        continue;
      default:  // Q
        ABORTASK();
        continue;
    }
  }
}

}  // namespace detail

std::int16_t DIRLIST(std::string& spec) {
  rt::Place here("DIRLIST");
  g.spec = spec;
  g.last_choice = kNoChoice;
  g.last_error = 0;
  for (;;) {
    rt::Print(t::kCurrentDir, rt::kNoEnd);
    const dos::Result<dos::Listing> listing = rt::Dos().List(g.spec);
    if (listing) {
      Show(*listing);
      break;
    }
    const int code = dos::Code(listing.error());
    if (code == 53) {  // nothing matches: still a listing
      g.last_error = code;
      rt::Locate(rt::CsrLin(), 1);
      rt::Print(t::kNoFiles);
      rt::Print({DSKSPAC(g.spec), t::kUnused});
      rt::Print();
      break;
    }
    if (!detail::DIRRECOVER(code)) break;
  }
  if (g.last_choice == 'D') spec = g.spec;
  return static_cast<std::int16_t>(g.last_choice == 'I' ? g.last_error : 0);
}

}  // namespace lib
