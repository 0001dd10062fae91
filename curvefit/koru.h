// KORU: the EXAFS curve-fitting program.  Chi files in (either kind), up
// to six single-scattering shells fitted to the k^3-weighted chi with the
// least-squares engine on tabulated or FEFF theory, results shown and
// printed, calculated and residual chi files out.
//
//   int main(int argc, char** argv) { return rt::Main("KORU", argc, argv, curvefit::KORU); }
//
// KOV runs the same start and loop with its own shell form and title
// (FITMAIN(form, title)).
//
// Module KORU (FITMAIN, FITJOB; koru.cpp).  State kept for the run:
// FITRUN() (the shell tables and their choices, the shell count, the
// previous fitted values).
#pragma once

#include <cstdint>
#include <string>

#include "curvefit/model.h"
#include "curvefit/shellscreens.h"
#include "library/chihdr.h"
#include "runtime/array.h"

namespace curvefit {

inline constexpr const char* kKoruVersion = "2.0";

// What the main module keeps from job to job.
struct FitRun {
  ShellModel m;        // tables, shell count, table choices and loaded theory
  PrevFit prev;        // the fitted values of the last fit
  bool started = false;  // a job has run (the shell count is set)
};
FitRun& FITRUN();

// The program: title, printer set-up, then chi file after chi file.
void KORU();
// The same with the program's shell form and title line (the title text
// without the version).
void FITMAIN(const ShellForm& form, const std::string& title, const std::string& version);

// One job on the chi file just read (hdr, x, chi as READCHI left them;
// name the file's name): shell count, theory tables, the editor, fits and
// their result screens until f7 ends the job.  k is the job's k grid
// (PREPDATA fills it and weights chi).
void FITJOB(lib::CHIHDR& hdr, rt::Array<float>& x, rt::Array<float>& k, rt::Array<float>& chi,
            const std::string& name);
void FITJOB(const ShellForm& form, lib::CHIHDR& hdr, rt::Array<float>& x, rt::Array<float>& k,
            rt::Array<float>& chi, const std::string& name);

// The engine's job title: "EXAFS Curve-Fitting  Data File " and the file's
// name without drive and directory, full-width characters in their
// half-width forms and any double-byte character left dropped.
std::string JOBTITLE(const std::string& name);

namespace detail {
// The run's state as at the start (tests).
void ResetFitRun();
}  // namespace detail

}  // namespace curvefit
