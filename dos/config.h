// Where the drives are and what the DOS environment holds.
//
// Without any configuration: A: is the per-user system disk
// $XDG_DATA_HOME/xas-suite/A (~/.local/share/xas-suite/A), created on first
// use, whose \PARMETER\ falls back to the theory tables shipped with the
// suite while it has none of its own; B: is the directory the program was
// started in; the current drive is A:; no printer.
//
// Each setting is a KEY = value line of the configuration file
// ($QEV_CONFIG, else $XDG_CONFIG_HOME/xas-suite/dos.conf, else
// ~/.config/xas-suite/dos.conf) and can be overridden by the environment
// variable QEV_<KEY> (set but empty: unmapped / unset):
//   DRIVE_A .. DRIVE_Z   host directory of the drive ("~/" and relative paths
//                        allowed, relative to the start directory; empty: none)
//   DIR_A .. DIR_Z       current directory of the drive, a DOS path ("\DATA")
//   CURRENT_DRIVE        the current drive letter
//   PRINTER              printer destination: a host file that printouts are
//                        appended to, or "|command" fed the byte stream; the
//                        device PRNPORT exists only when this is set
//   PARMETER             host directory served as A:\PARMETER\ while drive A:
//                        has no PARMETER directory of its own
//   DATADIR PARADIR TMP TEMP PRNLEN PRNCTRL   the DOS environment
// The six DOS variables are also taken from the host environment under
// their own names (below QEV_<NAME>, above the file), except that a value of
// DATADIR, PARADIR, TMP or TEMP that is no DOS path (a Unix path such as
// TMP=/tmp, anything with "/", anything not starting with a drive letter or
// "\") is ignored there: the programs then use their defaults.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dos {

// What the configuration is computed from (the process, or a test's own).
struct HostContext {
  std::map<std::string, std::string> env;
  std::filesystem::path cwd;      // the start directory (drive B:)
  std::filesystem::path exe_dir;  // where the running program lives
  static HostContext FromProcess();
};

struct Config {
  std::array<std::filesystem::path, 26> drives;  // host directories; empty = no drive
  std::array<std::string, 26> dirs;              // current directories (Shift-JIS DOS paths)
  char current_drive = 'A';
  std::string printer;                 // "" none, "|command", or a host file
  std::filesystem::path parmeter;      // fallback for A:\PARMETER\ (may not exist)
  std::map<std::string, std::string> env;  // DOS environment, Shift-JIS values
  std::filesystem::path program_dir;   // where qevomir, koru, kov and belugo are
  bool create_drive_a = false;         // A: is the default system disk: create it
  std::vector<std::string> warnings;   // problems met in the file or the variables
};

// The names of the DOS environment variables the programs read.
inline constexpr std::array<const char*, 6> kDosVariables = {"DATADIR", "PARADIR", "TMP",
                                                             "TEMP",    "PRNLEN",  "PRNCTRL"};

Config LoadConfig(const HostContext& host);
Config LoadConfig();  // from the running process

// True when v can be a DOS path value: no "/", and a drive letter (alone or
// with ":") or "\" at its start.
bool IsDosPathValue(std::string_view v);

}  // namespace dos
