// qevomir: the spectrum-analysis program.
#include "runtime/program.h"
#include "spectrum/qevomir.h"

int main(int argc, char** argv) { return rt::Main("QEVOMIR", argc, argv, spectrum::QEVOMIR); }
