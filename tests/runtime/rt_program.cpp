// A little program of the suite's kind for the tests of the main wrapper:
// shows its command tail, logs to a file, and answers lines: "end" ends the
// program, "open" opens a file that is not there (an unhandled error).
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/program.h"
#include "runtime/run.h"

int main(int argc, char** argv) {
  return rt::Main("rt_program", argc, argv, [] {
    rt::Place here("MAINLOOP");
    rt::Print("tail=[" + rt::Dos().CommandTail() + "]");
    rt::Open("A:\\LOG.TXT", dos::OpenMode::kOutput, 1);
    rt::Print(1, "started");  // left open: the end closes it
    for (;;) {
      const std::string a = rt::LineInput("? ");
      if (a == "end") {
        rt::Print("bye");
        rt::EndProgram();
      }
      if (a == "open") rt::Open("A:\\NONE.CHI", dos::OpenMode::kInput, 2);
    }
  });
}
