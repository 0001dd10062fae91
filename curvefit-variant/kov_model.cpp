// KOV: the shell model with the mean free path and the constant phase: its
// damping, its phase, and MODELFN and the simulation kernel on the shell
// sum that both programs share.
#include <string>

#include "curvefit-variant/kov.h"
#include "curvefit/model.h"

namespace kov {

namespace {

// exp(-2 R L): the damping of the mean free path (L = 1/lambda) does not
// depend on k'.
curvefit::Damping KovDamping(double R, double L, double /*u*/) { return {-2.0 * R * L, -2.0 * L, 0.0, -2.0 * R}; }
double KovPhaseBySixth(double /*kp*/) { return 1.0; }
void KovDphase(const curvefit::TheoryTables& th, rt::Array<float>& dphase, float /*phi0*/,
               const rt::Array<float>& kq, std::int16_t shell, std::int16_t nq) {
  PHASEDK(th, dphase, kq, shell, nq);
}

const curvefit::ShellKind kKovShell{PHASEAT, KovDphase, KovDamping, KovPhaseBySixth};

}  // namespace

const curvefit::ShellKind& KovShell() { return kKovShell; }

void PHASEAT(const curvefit::TheoryTables& th, rt::Array<float>& phase, float phi0, const rt::Array<float>& kq,
             std::int16_t shell, std::int16_t nq) {
  // KORU's phase without its C3 term, and phi0 at every point.
  curvefit::PHASEAT(th, phase, 0.0f, kq, shell, nq);
  for (int i = 1; i <= nq; ++i) phase(i) = phase(i) + phi0;
}

void PHASEDK(const curvefit::TheoryTables& th, rt::Array<float>& dphase, const rt::Array<float>& kq,
             std::int16_t shell, std::int16_t nq) {
  curvefit::PHASEDK(th, dphase, 0.0f, kq, shell, nq);
}

void MODELFN(curvefit::ShellModel& m, std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
             const rt::Array<float>& Xext, const rt::Array<float>& Coord, const rt::Array<float>& Fobs,
             rt::Array<float>& F, rt::Array<float>& Res, lsq::Matrix& Dfin, const rt::Array<std::int16_t>& Lfix) {
  curvefit::MODELFN(kKovShell, m, Lcalcd, Npara, Ndata, Xext, Coord, Fobs, F, Res, Dfin, Lfix);
}

lsq::Model BindModel(curvefit::ShellModel& m) { return curvefit::BindModel(kKovShell, m); }

bool SIMCALC(curvefit::ShellModel& m, const std::string& edge, const rt::Array<float>& k,
             const rt::Array<float>& obs, rt::Array<float>& calc, std::int16_t i1, std::int16_t i2, float& residual) {
  return curvefit::SIMCALC(kKovShell, TOINTERNAL, TODISPLAY, m, edge, k, obs, calc, i1, i2, residual);
}

}  // namespace kov
