// Key scripts: the parser of the headless frontend.  Any text is either
// keys and pictures or a ScriptError naming the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc98/frontend/keyscript.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)pc98::ParseKeyScript(fuzz::Bytes(data, size), "keys.txt");
  } catch (const pc98::ScriptError& e) {
    if (std::string(e.what()).rfind("keys.txt:", 0) != 0) __builtin_trap();  // the message names the file
  }
  return 0;
}
