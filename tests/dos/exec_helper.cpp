// Started in place of a test process by Dos::StartProgram: writes what it
// sees of the DOS (drives, current directories, environment, a file read
// through the DOS) to the file named by DOS_HELPER_OUT, then exits 0.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "dos/dos.h"
#include "dos/hostdrive.h"

int main(int argc, char** argv) {
  const char* out_name = std::getenv("DOS_HELPER_OUT");
  if (out_name == nullptr) return 2;
  std::ofstream out(out_name);
  dos::Dos d(dos::LoadConfig());
  out << "pid " << ::getpid() << "\n";
  for (int i = 1; i < argc; ++i) out << "arg " << argv[i] << "\n";
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (const auto* h = dynamic_cast<const dos::HostDrive*>(d.DriveOf(c)))
      out << "drive " << c << " " << h->root().string() << " " << d.CurrentDir(c) << "\n";
  }
  out << "current " << d.CurrentDrive() << "\n";
  out << "DATADIR " << d.GetEnv("DATADIR") << "\n";
  out << "printer " << d.HasPrinterDevice() << "\n";
  out << "tail [" << d.CommandTail() << "]\n";
  auto f = d.Open("DATA.TXT", dos::OpenMode::kInput);  // relative to C:\SUB\ when carried over
  std::string text;
  if (f) {
    std::uint8_t buf[64];
    auto n = f->Read(buf);
    if (n) text.assign(reinterpret_cast<char*>(buf), *n);
  }
  out << "read " << (f ? text : "error " + std::to_string(dos::Code(f.error()))) << "\n";
  return 0;
}
