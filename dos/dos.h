// The DOS of the emulated machine: drives, files, devices, the environment,
// processes, date and time.  One Dos object serves a whole run; the runtime
// wraps its services into the language's file channels.
//
// Names.  Every service takes a DOS name in Shift-JIS: an optional drive
// ("B:"), a path of "\"-separated components from the root ("\DATA\X.CHI")
// or from the drive's current directory ("DATA\X.CHI"), each component an
// 8.3 name.  Letter case does not matter; a component longer than 8.3 is cut
// to 8.3 ("LONGFILENAME.CHIX" is LONGFILE.CHI); ".." stops at the root of
// the drive.  A bad name (empty component, "/", NUL, invalid Shift-JIS, a
// character DOS does not allow, wildcards outside a listing) is error 64; a
// drive with no mapping is 68.  Nothing outside a drive's host directory can
// be named.
//
// Devices are names in any directory: "PRN" and "PRN.xxx" (the printer),
// "PRNPORT" (the device of the suite's printer driver, present only while a
// printer destination is configured; otherwise an ordinary file), "SCRN:"
// (the screen sink the runtime installs).  Printer output is appended to the
// configured host file or fed to the configured command (one run of the
// command per open of the device, started at the first byte).  "PRN" without
// a configured printer is appended to PRNSPOOL.TXT in the temporary
// directory (TMP, else TEMP, else the root of the current drive).
//
// Program files: QEVOMIR.EXE, KORU.EXE, KOV.EXE and BELUGO.EXE exist in
// every directory (they are the programs qevomir, koru, kov and belugo found
// beside the running one); no other .EXE can be started.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/config.h"
#include "dos/drive.h"
#include "dos/error.h"

namespace dos {

namespace detail {
struct Handle;
}

// Where the device SCRN: writes go (installed by the runtime).
class ScreenSink {
 public:
  virtual ~ScreenSink() = default;
  virtual void WriteScreen(std::string_view bytes) = 0;
};

// One DOS file handle.  Move-only; closing (or destroying) it releases the
// file.  After Dos::CloseAll, or on a default-constructed File, every
// operation gives 52.  Reading in kOutput/kAppend and writing in kInput
// give 54.
class File {
 public:
  File() = default;
  File(File&&) noexcept = default;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool is_open() const;
  bool is_device() const;
  OpenMode mode() const;

  Result<std::size_t> Read(std::span<std::uint8_t> buf);  // short count at the end
  Error Write(std::span<const std::uint8_t> data);
  Error Write(std::string_view bytes);
  Error Seek(std::uint64_t pos);  // bytes from the start
  Result<std::uint64_t> Tell();
  Result<std::uint64_t> Length();  // on a device: writes out pending output, 0
  Error Close();
  // Closes the handle; a file of Dos::OpenStaged is then put in place of its
  // name (see there).  Any other file: Close().
  Error Commit();

 private:
  friend class Dos;
  explicit File(std::shared_ptr<detail::Handle> h) : h_(std::move(h)) {}
  std::shared_ptr<detail::Handle> h_;
};

// A directory listing: the current directory of the listed drive ("B:\"),
// the matching entries (sorted; "." and ".." in a subdirectory), and the
// free bytes of the drive.
struct Listing {
  std::string current_dir;
  std::vector<DirEntry> entries;
  std::uint64_t free_bytes = 0;
};

enum class Existence { kFile, kDevice, kProgram, kNotFound };

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Dos {
 public:
  // At most this many files open at once (DOS's FILES=20 less the five
  // standard handles); one more open gives 67.
  static constexpr int kMaxFiles = 15;

  Dos();  // no drives; current drive A:
  explicit Dos(const Config& config);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Drives.
  void Mount(char letter, std::unique_ptr<Drive> drive);  // replaces any mapping
  Drive* DriveOf(char letter) const;                     // nullptr when unmapped
  char CurrentDrive() const { return static_cast<char>('A' + current_); }
  Error SetCurrentDrive(char letter);
  std::string CurrentDir(char letter) const;  // "\" or "\SUB\DIR\"
  Error ChangeDir(std::string_view name);

  // Files.  An open for kInput never creates; kOutput of a file that is
  // already open, or deleting or renaming an open file, gives 55.
  Result<File> Open(std::string_view name, OpenMode mode);
  // An output that replaces name only when complete: a new empty file
  // (binary: read and write) beside name, under a host name DOS does not
  // see.  File::Commit puts it in place of name, replacing a file there;
  // closing it any other way (Close, CloseAll, the end of the run, a failed
  // Commit) removes it and leaves name as it was.  A device name gives the
  // device itself (Commit is Close).  55 when name is open; the errors of
  // Open for a file that cannot be written (70, 75, 76, ...).
  Result<File> OpenStaged(std::string_view name);
  void CloseAll();
  int OpenCount() const;
  // DOS "force duplicate handle": target is closed and from now on reaches
  // the file or device of source; closing source leaves target working.
  Error ForceDup(File& target, const File& source);
  Error Delete(std::string_view name);
  Error Rename(std::string_view from, std::string_view to);  // 58 exists, 74 other drive
  // By status only, never opening: a regular file, a device or a program
  // file exists; a missing one is kNotFound; a directory, FIFO or other
  // special file gives 75.
  Result<Existence> Exists(std::string_view name);
  // spec: a name whose last component may hold "*" and "?"; a directory
  // (ending in "\" or a bare drive) lists "*.*".  53 when nothing matches.
  Result<Listing> List(std::string_view spec);
  // Free bytes of a drive ('A'..'Z', 0 = the current drive); 68 unmapped.
  Result<std::uint64_t> FreeBytes(char letter = 0);

  // The DOS environment (Shift-JIS); "" when unset.
  std::string GetEnv(std::string_view name) const;
  void SetEnv(std::string_view name, std::string_view value);  // "" unsets

  // Devices.
  void SetScreenSink(ScreenSink* sink) { screen_ = sink; }
  void SetPrinter(std::string destination) {
    printer_ = std::move(destination);
    printer_off_ = false;
  }
  // The printer destination as configured: "" none, "|command" or a host file.
  const std::string& PrinterDestination() const { return printer_; }
  // Whether the configured printer file can be opened for appending (it is
  // created when missing): 0; 76 a folder on its way does not exist, 75 it
  // is a folder, 70 it may not be written (a read-only disk or folder, a
  // read-only file), else the error the open gives (61, 72, 68).  0 for no
  // printer and for a command, which starts only at a printout.
  Error CheckPrinter() const;
  // The rest of the run goes on without the printer driver: PRNPORT is an
  // ordinary file again and PRN is spooled.  A program started in place is
  // still handed the configured destination (and checks it itself).
  void DisablePrinter() { printer_off_ = true; }
  bool HasPrinterDevice() const { return !printer_.empty() && !printer_off_; }

  // Processes.  The harness hands over the frontend options (carried over to
  // a started program) and the program's remaining arguments (the command
  // tail, joined by blanks and converted to Shift-JIS).
  void SetArguments(std::vector<std::string> frontend_options, std::vector<std::string> program_args);
  const std::string& CommandTail() const { return tail_; }
  void SetProgramDir(std::filesystem::path dir) { program_dir_ = std::move(dir); }
  // Starts one of the four program files in place of this process: closes
  // every file, passes the frontend options and the current drive mapping,
  // and does not return.  Returns 53 for any other name or a missing binary.
  Error StartProgram(std::string_view name);
  // Runs a command through /bin/sh in the host directory of the current
  // drive's current directory and returns its exit status (128 + signal when
  // killed); an empty command starts an interactive shell.  68 when the
  // current drive has no host directory.
  Result<int> RunCommand(std::string_view command);
  // The environment (KEY=value) a started program gets: the host's, with the
  // QEV_ settings replaced by this run's mapping and DOS environment.
  std::vector<std::string> ExportedEnvironment() const;

  // Date and time (local), rounded to the nearest second.
  DateTime Now() const;
  static std::string DateText(const DateTime& t);  // "2024-05-01"
  static std::string TimeText(const DateTime& t);  // "13:45:07"
  void SetClock(std::function<std::chrono::system_clock::time_point()> clock) { clock_ = std::move(clock); }

 private:
  struct Location;
  Result<Location> Locate(std::string_view name, bool wildcards) const;
  Result<File> Adopt(std::unique_ptr<Stream> stream, OpenMode mode, std::string key);
  // The base name of a program file ("KORU"), 53 for any other name.
  Result<std::string> ProgramBase(std::string_view name) const;
  bool IsOpen(const std::string& key) const;
  // The file a located name stands for, as the open table knows it: its
  // key, empty for a file not there yet; refused for a name that is no
  // file, and for writing to a file that is open already.
  Result<std::string> FileKey(const Location& loc, bool writing);
  int FreeSlot() const;
  Result<File> OpenSpool();

  std::array<std::unique_ptr<Drive>, 26> drives_;
  std::array<DosPath, 26> cwd_;
  int current_ = 0;
  std::array<std::shared_ptr<detail::Handle>, kMaxFiles> table_;
  std::map<std::string, std::string> env_;
  std::string printer_;
  bool printer_off_ = false;
  std::filesystem::path parmeter_;
  ScreenSink* screen_ = nullptr;
  std::filesystem::path program_dir_;
  std::vector<std::string> frontend_options_;
  std::string tail_;
  std::function<std::chrono::system_clock::time_point()> clock_;
};

}  // namespace dos
