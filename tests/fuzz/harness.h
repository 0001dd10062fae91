// The world a fuzz target runs a reader in: one headless run for the whole
// process (the machine, a DOS with an in-memory drive A: as the current
// drive), and the call of a reader as a program's main would make it.
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     fuzz::World& w = fuzz::TheWorld();
//     w.Put("\\X.CHI", fuzz::Bytes(data, size));
//     w.Call([] { ... the reader ... });
//     return 0;
//   }
//
// Call runs the body through rt::RunProgram: a program end, a run-time error
// with its report, a key wait (no keys: the headless run ends there) all end
// the call as they would end a program.  Anything else (another exception,
// which a program would report as an illegal function call, or a sanitizer
// report) is a finding.  With FUZZ_SHOW=1 in the environment each
// call writes the screen it left on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fuzz {

std::string Bytes(const std::uint8_t* data, std::size_t size);

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A file of drive A: (path from its root, "\PARMETER\T.PAR"), replacing
  // any file of that name.
  void Put(std::string_view path, std::string_view bytes);
  void Remove(std::string_view path);
  // Runs body as a program runs (module state of the library put back
  // first); the exit code of the run.
  int Call(const std::function<void()>& body);

 private:
  struct Impl;
  Impl* impl_;
};

// The one world of the process, made at the first call.
World& TheWorld();

}  // namespace fuzz
