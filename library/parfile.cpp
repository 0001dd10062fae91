// PARFILE: the parameter directory, the guarded opening of a theory table
// with its identification check, the stop for a table that is not what the
// caller expects, and the sixteen table files of the suite.
//
// State: the parameter directory once computed ("" until the first call).
#include <string>

#include "library/detail/console.h"
#include "library/files.h"
#include "library/prompts.h"
#include "library/theory.h"
#include "pc98/sjistext.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/run.h"
#include "runtime/strings.h"

namespace lib {

using pc98::literals::operator""_sj;

namespace {

constexpr auto& kParMissing = "パラメータファイル @ がありません。"_sj;
constexpr auto& kParInsert = "パラメータファイルの入ったディスクをドライブ && にセットして下さい。"_sj;
constexpr auto& kParBad = "パラメータファイル @ が異常です。"_sj;

std::string g_pardir;

// Number of characters of a Shift-JIS text.
std::size_t Characters(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += rt::CharLen(s, i)) ++n;
  return n;
}

// The message with its two-character field "&&" holding the first two
// bytes of name (its drive, "A:"), padded with blanks.
std::string WithDrive(std::string_view message, std::string_view name) {
  std::string out(message);
  std::string field(name.substr(0, 2));
  field.resize(2, ' ');
  if (const std::size_t at = out.find("&&"); at != std::string::npos) out.replace(at, 2, field);
  return out;
}

}  // namespace

// The identification texts are the two pieces of each table joined.
const std::array<TheoryTable, 16> kTheoryTables = {{
    {"TLAPHHS0.PAR", "to s-wave by Herman-Skillman", 14, 82},
    {"TLAPHHS1.PAR", "s-shell Excitation by Herman-Skillman", 6, 82},
    {"TLAPHHS2.PAR", "to d-wave by Herman-Skillman", 14, 82},
    {"TLAPHCR1.PAR", "s-shell Excitation by Clementi-Roetti", 12, 52},
    {"TLSPHHS.PAR ", "Phase Shift by Herman-Skillman", 14, 82},
    {"TLSPHCR.PAR ", "Phase Shift by Clementi-Roetti", 6, 35},
    {"TLAMPHS.PAR ", "Amplitude by Herman-Skillman", 14, 82},
    {"TLAMPCR.PAR ", "Amplitude by Clementi-Roetti", 6, 35},
    {"SWK25SPH.PAR", "Scattering Phase Shift for s-shell Excitation by Curved Wave Formalism, r= 2.5", 5, 98},
    {"SWK40SPH.PAR", "Scattering Phase Shift for s-shell Excitation by Curved Wave Formalism, r= 4.0", 5, 98},
    {"SWL25SPH.PAR", "Scattering Phase Shift for p-shell Excitation by Curved Wave Formalism, r= 2.5", 5, 98},
    {"SWL40SPH.PAR", "Scattering Phase Shift for p-shell Excitation by Curved Wave Formalism, r= 4.0", 5, 98},
    {"SWK25AMP.PAR", "Amplitude for s-shell Excitation by Curved Wave Formalism, r= 2.5", 5, 98},
    {"SWK40AMP.PAR", "Amplitude for s-shell Excitation by Curved Wave Formalism, r= 4.0", 5, 98},
    {"SWL25AMP.PAR", "Amplitude for p-shell Excitation by Curved Wave Formalism, r= 2.5", 5, 98},
    {"SWL40AMP.PAR", "Amplitude for p-shell Excitation by Curved Wave Formalism, r= 4.0", 5, 98},
}};

const TheoryTable* TheoryTableOf(std::string_view name) {
  const std::string wanted = rt::UCase(rt::RTrim(name));
  for (const TheoryTable& t : kTheoryTables)
    if (rt::RTrim(t.name) == wanted) return &t;
  return nullptr;
}

std::string TheoryId(std::string_view name) {
  const TheoryTable* t = TheoryTableOf(name);
  return t != nullptr ? t->id : "";
}

namespace detail {
void ResetParfile() { g_pardir.clear(); }
}  // namespace detail

std::string PARDIR() {
  if (!g_pardir.empty()) return g_pardir;
  std::string v = rt::Trim(rt::Dos().GetEnv("PARADIR"));
  if (detail::OneCharacter(v) && v != "\\") v += ':';
  if (!detail::HasChar(v, ':')) v = CURDRIVE() + v;
  if (Characters(v) == 2) v += "\\PARMETER\\";
  g_pardir = detail::WithBackslash(v);
  return g_pardir;
}

// The largest table file: the largest shipped table is some 40 KB.
constexpr std::uint64_t kMaxTableBytes = 4u << 20;

void PAROPEN(const std::string& name, std::int16_t fileno, const std::string& id) {
  rt::Place here("PAROPEN");
  // The four table names of 11 characters come with their trailing blank,
  // which is no part of the name on disk.
  const std::string file = rt::RTrim(name);
  // Any error of the test (no directory, no disk) counts as not found: the
  // user is asked for the disk until the file is there.
  while (FILEXIST(file) != -1) {
    rt::Beep();
    rt::Print(rt::WithName(kParMissing, name));
    rt::Print(WithDrive(kParInsert, name));
    WAITREADY();
  }
  rt::Open(file, dos::OpenMode::kInput, fileno);
  // An empty file has no first line to check; a file larger than any table
  // can be is refused before it is read.
  if (rt::Lof(fileno) > kMaxTableBytes || rt::Eof(fileno)) PARBAD(name);
  const std::string line = rt::LineInput(fileno);
  if (rt::InStr(line, id) == 0) PARBAD(name);
}

void PARBAD(const std::string& name) {
  rt::Print(rt::WithName(kParBad, name));
  ABORTRUN();
}

}  // namespace lib
