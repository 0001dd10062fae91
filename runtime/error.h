// Run-time errors and program end.
//
// A failing statement raises RuntimeError with the error number the programs
// know (5 illegal function call, 9 subscript out of range, 52..76 file errors,
// ...).  ProgramEnd unwinds to main, which closes everything and returns exit
// code 0, as every end of a program did on the original machine.
#pragma once

#include <stdexcept>
#include <string>

namespace rt {

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int code, std::string where = {})
      : std::runtime_error("run-time error " + std::to_string(code) +
                           (where.empty() ? std::string() : " in " + where)),
        code_(code), where_(std::move(where)) {}
  int code() const { return code_; }
  const std::string& where() const { return where_; }

 private:
  int code_;
  std::string where_;
};

struct ProgramEnd {
  int exit_code = 0;
};

}  // namespace rt
