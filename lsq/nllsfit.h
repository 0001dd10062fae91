// The least-squares engine: NLLSFIT fits the parameters of a model procedure
// to observed data by the Marquardt method (damped Gauss-Newton on a pivoted
// Gram-Schmidt solver) and writes the full statistical protocol.
//
// In:  data points Idata1..Idata2 of Fobs (abscissae Coord), the parameters
//      1..Npara with their conditions (0 free, 1 bound to its start value with
//      the binding sigma Sigx0, 2 fixed), the error scale Fsig0 and the four
//      problem words.
// Out: X the refined parameters, Sigx0 the uncertainty of every free and bound
//      parameter, Fcal the model values, Fsig the standard deviation of each
//      model value (or the residual vector of the last linear solution), Rss
//      and the return code.
//
// Arrays are 1-based as the caller declares them (rt::Array with any lower
// bound; the data window Idata1..Idata2 and 1..Npara must lie inside them,
// else run-time error 9 before anything is read or written).  Every
// quantity is stored in single precision; sums and scalar products are
// accumulated in double precision.
//
// The engine keeps its control block and work arrays as module state for the
// whole run: the control words are derived from the problem words of the
// first fit and kept by later fits (ResetEngine() starts afresh, for tests).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "lsq/matrix.h"
#include "runtime/array.h"

namespace lsq {

// Return codes of NLLSFIT.
inline constexpr std::int16_t kConverged = 0;
inline constexpr std::int16_t kConvergedWithFixed = -1;  // converged, some parameters fixed
inline constexpr std::int16_t kNotConverged = 1;         // cycle limit reached
inline constexpr std::int16_t kAbnormal = 2;             // abnormal end or abandoned

// Uncertainty handed back for a parameter that the data do not determine
// (its column fell beyond the numerical rank of the Jacobian).  The listing
// shows such a parameter as "Undetermined".
inline constexpr float kUndetermined = -1.0f;

// The model procedure (MODELFN of the calling program).  Called with
//   Lcalcd  0  values; the model may deliver derivatives as well
//           1  values and derivatives wanted
//          -1  values only: F and Res are scratch vectors, Dfin(1, 1) must
//              stay untouched
// it computes F(i) for i = 1..Ndata from the external vector Xext(1..Npara)
// (fixed parameters at their start values), Res(i) = Fobs(i) - F(i) from that
// same F, and, when it delivers derivatives, Dfin(i, j) = dF(i)/dXext(j) with
// Lcalcd set to 1.  It sets Lcalcd to 9 to abandon the fit (the user pressed
// ESC).  Lfix holds the conditions of the parameters (not needed by models).
using Model = std::function<void(std::int16_t& Lcalcd, std::int16_t Npara, std::int16_t Ndata,
                                 const rt::Array<float>& Xext, const rt::Array<float>& Coord,
                                 const rt::Array<float>& Fobs, rt::Array<float>& F,
                                 rt::Array<float>& Res, Matrix& Dfin,
                                 const rt::Array<std::int16_t>& Lfix)>;

// Where the engine writes, and what it asks of the machine.  The runtime binds
// it to real channels (the SCRN: device, a listing file, PRN); tests use
// TextIo and benchmarks NowhereIo.
class Io {
 public:
  virtual ~Io() = default;
  // Opens the screen device "SCRN:" for output on the next free channel
  // number and returns that number.  Called once at the start of NLLSFIT.
  virtual int OpenScreen() = 0;
  // Closes the screen channel again (at the end of NLLSFIT).
  virtual void CloseScreen(int channel) = 0;
  // One line of text on an open channel: the screen channel or the caller's
  // listing channel.  The line end is the channel's own.
  virtual void PrintLine(int channel, std::string_view line) = 0;
  // One line shown on the screen directly, not through a channel.
  virtual void ShowLine(std::string_view line) = 0;
  // True when what is printed on the channel goes nowhere: the engine then
  // does not even format it.
  virtual bool Discards(int channel) const {
    (void)channel;
    return false;
  }
  // Memory for the engine's arrays in bytes (the engine subtracts what its
  // own arrays hold).
  virtual long FreeMemory() const = 0;
  // Date and time in the suite's forms, for the listing's start line.
  virtual std::string Date() const = 0;
  virtual std::string Time() const = 0;
};

// Collects everything in strings, one "\n" after each line.
class TextIo : public Io {
 public:
  // The caller's open channels (the listing channel); the screen channel takes
  // the lowest number from 1 that is not among them.
  void MarkOpen(int channel) { open_.insert(channel); }
  // Text printed on a channel so far.
  const std::string& Channel(int channel) { return text_[channel]; }
  // The number the last OpenScreen() chose (0 before the first).
  int screen_channel() const { return screen_; }
  // Lines shown on the screen directly.
  const std::string& Shown() const { return shown_; }
  void Clear() {
    text_.clear();
    shown_.clear();
  }

  long free_bytes = 64L * 1024 * 1024;
  std::string date = "01-01-1990";
  std::string time = "00:00:00";

  int OpenScreen() override;
  void CloseScreen(int channel) override;
  void PrintLine(int channel, std::string_view line) override;
  void ShowLine(std::string_view line) override;
  long FreeMemory() const override { return free_bytes; }
  std::string Date() const override { return date; }
  std::string Time() const override { return time; }

 private:
  std::set<int> open_;
  std::map<int, std::string> text_;
  std::string shown_;
  int screen_ = 0;
};

// Everything goes nowhere and nothing is formatted.
class NowhereIo : public Io {
 public:
  long free_bytes = 64L * 1024 * 1024;
  int OpenScreen() override { return 1; }
  void CloseScreen(int) override {}
  void PrintLine(int, std::string_view) override {}
  void ShowLine(std::string_view) override {}
  bool Discards(int) const override { return true; }
  long FreeMemory() const override { return free_bytes; }
  std::string Date() const override { return {}; }
  std::string Time() const override { return {}; }
};

// One complete fit with its listing (the 24 arguments of the engine's entry,
// then the model procedure and the machine).
//   title    job title for the banner of the listing
//   Named    a name per data point (wide residual listing)
//   Fobs     observed values
//   Fsig     in: not used (every point gets the weight 1/Fsig0); out: Yd
//   Fcal     out: model values
//   Coord    abscissae, handed to the model
//   Idata1, Idata2   first and last data point used
//   Namex    parameter names (16 characters shown)
//   X        in: start values; out: refined values
//   Lfix0    conditions: 0 free, 1 bound, 2 fixed
//   Sigx0    in: binding sigmas (> 0 for bound parameters); out: uncertainties
//            of the free and bound ones (kUndetermined where the data do not
//            determine a parameter); a fixed parameter keeps its value
//   Stx0     derivative steps (numerical derivatives; <= 1e-6: automatic)
//   Tolx     step tolerances (printed only)
//   Npara    number of parameters, 1..200
//   Fsig0    error scale of the data (not above 0: 1.0)
//   Lmodel   2: the model delivers analytic derivatives; else numerical
//   Lcycle   cycle limit: -1 none (statistics at the start), 2: 3, 3: 10,
//            4: 50, 5: 200, else 1
//   Lout0    print levels (2..8; 3 is the fitting job's)
//   Lstat0   statistics (2, 4, 5: covariance and eigen-analysis; 3, 6, 7:
//            also Sigma(cald))
//   Lout1    the caller's open listing channel; 0: the listing goes to the
//            engine's screen channel at 80 columns
//   Nchar    line width of the listing (at least 80)
//   Rss      out: weighted residual sum of squares, binding penalty included
//   code     out: kConverged, kConvergedWithFixed, kNotConverged, kAbnormal
// After an abnormal end (code 2) X, Fcal, Fsig and Sigx0 keep what the
// caller passed, except after an abandoned iteration (Failure 435), which
// hands back its best accepted point with its statistics; Rss is this job's
// sum at its last accepted point, or keeps the caller's value when the job
// never got one.
void NLLSFIT(const std::string& title, const rt::Array<std::string>& Named,
             const rt::Array<float>& Fobs, rt::Array<float>& Fsig, rt::Array<float>& Fcal,
             const rt::Array<float>& Coord, std::int16_t Idata1, std::int16_t Idata2,
             const rt::Array<std::string>& Namex, rt::Array<float>& X,
             const rt::Array<std::int16_t>& Lfix0, rt::Array<float>& Sigx0,
             const rt::Array<float>& Stx0, const rt::Array<float>& Tolx, std::int16_t Npara,
             float Fsig0, std::int16_t Lmodel, std::int16_t Lcycle, std::int16_t Lout0,
             std::int16_t Lstat0, std::int16_t Lout1, std::int16_t Nchar, float& Rss,
             std::int16_t& code, const Model& model, Io& io);

// The control block (algorithm settings and print levels).  All words start at
// 0; each fit derives the missing ones from its problem words.
struct ControlBlock {
  std::int16_t Ncycle = 0, Ldadd = 0, Limp = 0, Lrank = 0, Ltolx = 0;
  float Alammx = 10000.0f, Tolf = 0, Tolaf = 0, Tolxa = 0, Tollam = 0;
  std::int16_t PrintNo = 0;
  std::int16_t Lmonit = 0, Lmflow = 0, Lmpara = 0, Lmcalc = 0, Nmcycl = 0;
  std::int16_t Ltrace = 0, Lpxx = 0, Lpmodl = 0, Lpa = 0, Lplin = 0, Lpnol = 0;
  std::int16_t Lstat = 0, Lstat1 = 0, Lcovar = 0, Lsigxd = 0, Lsigf = 0;
  // Message words (set by every fit from Lout0).
  std::int16_t Lmess = 0, Lpcomd = 0, Lppd = 0, Lpwork = 0, Lpflow = 0;
};

// What the last fit did, for tests and benchmarks.  Before any fit, and for a
// fit that never reached the iteration, ran is false.
struct FitSummary {
  bool ran = false;
  int icycle = -1;       // cycle at which the iteration ended
  int state = 0;         // -1 abandoned, 0 not converged, 1 converged
  int nrank = -1;        // numerical rank of the last decomposition
  float cond = 0.0f;     // its rough condition number
  float rsse = 0.0f;     // final effective residual sum
  float stdeve = 0.0f;   // standard deviation from rsse (negative: undefined)
  float alam = 0.0f;     // Marquardt parameter at the end
  float alam_step = 0.0f;  // damping of the last accepted step's decomposition
  long model_calls = 0;  // calls of the model procedure in this fit
  int lskip = 0, labn = 0;
  bool final_undamped = false;  // an undamped decomposition was made after the iteration
};

const ControlBlock& Control();
const FitSummary& LastFit();
// Back to the state at program start: control block all 0, arrays of one element.
void ResetEngine();

}  // namespace lsq
