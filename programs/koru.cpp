// koru: the EXAFS curve-fitting program.
#include "curvefit/koru.h"
#include "runtime/program.h"

int main(int argc, char** argv) { return rt::Main("KORU", argc, argv, curvefit::KORU); }
