// kov: the EXAFS curve-fitting program with the mean-free-path shell model.
#include "curvefit-variant/kov.h"
#include "runtime/program.h"

int main(int argc, char** argv) { return rt::Main("KOV", argc, argv, kov::KOV); }
