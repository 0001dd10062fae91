// TEMPIO: the temporary directory, the preparation of a temporary file with
// its disk checks, and its removal.
#include <string>

#include "library/detail/console.h"
#include "library/detail/texts.h"
#include "library/files.h"
#include "library/prompts.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/program.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

namespace {

// State: the temporary directory once computed ("" until the first call),
// and whether it was found write-protected.
std::string g_tempdir;
bool g_protected = false;

// The drive of a name: its first two characters ("A:").
std::string DriveOf(std::string_view name) {
  std::size_t n = 0;
  for (int k = 0; k < 2 && n < name.size(); ++k) n += rt::CharLen(name, n);
  return std::string(name.substr(0, n));
}

void Delete(const std::string& name) {
  if (const dos::Error e = rt::Dos().Delete(name); e != dos::Error::kNone) rt::RaiseDosError(e);
}

}  // namespace

namespace detail {
void ResetTempio() {
  g_tempdir.clear();
  g_protected = false;
}
}  // namespace detail

std::string TEMPDIR() {
  if (!g_tempdir.empty()) return g_tempdir;
  std::string t = rt::Dos().GetEnv("TMP");
  if (rt::LTrim(t).empty()) t = rt::Dos().GetEnv("TEMP");
  t = rt::LTrim(rt::UCase(t));
  if (detail::OneCharacter(t) && t != "\\") t += ':';
  if (!detail::HasChar(t, ':')) t = CURDRIVE() + t;
  g_tempdir = detail::WithBackslash(t);
  return g_tempdir;
}

void TEMPCHK(const std::string& name, std::int32_t need) {
  rt::Place here("TEMPCHK");
  namespace t = detail::text;
  const std::string d = DriveOf(name);
  for (bool ready = false; !ready;) {
    switch (FILEXIST(name)) {
      case -1:
        if (need < 0) return;
        rt::Beep();
        rt::Print(rt::WithName(t::kTempExists, name));
        rt::Print(t::kTempErase);
        Delete(name);
        ready = true;
        break;
      case 0:
        if (need >= 0) {
          ready = true;
          break;
        }
        rt::Beep();
        rt::Print(rt::WithName(t::kTempMissing, name));
        rt::Print(rt::WithName(t::kTempInsert, d));
        WAITREADY();
        break;
      case 52:
      case 64:
      case 75:
      case 76:
        rt::Beep();
        rt::Print(std::string(t::kTempBadDrive) + TEMPDIR());
        rt::Print(t::kTempSetTmp);
        ABORTRUN();
      case 68:
      case 71:
        rt::Beep();
        rt::Print(std::string(t::kTempNotReady) + d);
        WAITREADY();
        break;
      default:  // 72
        rt::Beep();
        rt::Print(rt::WithName(t::kTempMedia, d));
        ABORTRUN();
    }
  }
  // The free space is counted in 64 bits (DSKSPAC saturates), so a large
  // disk is never taken for a full one.
  if (need >= DSKSPAC(name)) {
    rt::Beep();
    rt::Print(std::string(t::kTempNoSpace) + d);
    rt::Print({t::kTempFree, need, t::kTempNeed});
    ABORTRUN();
  }
  // A run that ends with a run-time error removes it as its normal end does.
  rt::TempFile(name);
}

bool TempProtected() { return g_protected; }
void SetTempProtected(bool on) { g_protected = on; }

void TEMPDEL(const std::string& name, std::int16_t channel) {
  rt::Place here("TEMPDEL");
  rt::Close(channel);
  if (g_protected) return;  // nothing could be made there
  if (FILEXIST(name) == -1) {
    Delete(name);
    return;
  }
  rt::Beep();
  rt::Print(std::string(detail::text::kTempGone1) + name + detail::text::kTempGone2);
  rt::Print(detail::text::kTempChanged);
}

}  // namespace lib
