// pc98_demo [--display=...] [--keys FILE] [--snap-dir DIR]: runs the
// demonstration program under a frontend, as a program of the suite runs.
#include <iostream>
#include <string>
#include <vector>

#include "demo.h"
#include "pc98/frontend/keyscript.h"
#include "pc98/frontend/session.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    pc98::Session s(pc98::TakeFrontendOptions(args), {}, "pc98 demo");
    try {
      demo::Run(s.machine());
    } catch (const pc98::ScriptExhausted& e) {
      std::cerr << e.message() << "\n";
      return pc98::kExitScriptExhausted;
    }
    s.Finish();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}
