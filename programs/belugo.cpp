// belugo: the Fourier-transform program.
#include "fourier/belugo.h"
#include "runtime/program.h"

int main(int argc, char** argv) { return rt::Main("BELUGO", argc, argv, fourier::BELUGO); }
