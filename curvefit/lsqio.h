// The least-squares listing of the fitting programs on the runtime's
// channels: the engine's screen device "SCRN:" on the next free channel,
// the listing channel 5 (the DOS printer device "PRN" or a file to which
// each fit appends), lines shown straight on the console, the date and time
// of the DOS clock.
//
//   std::int16_t lout1 = OpenListing(lsqdest);   // 0 screen, 5 otherwise
//   ChannelIo io;
//   lsq::NLLSFIT(..., lout1, width, rss, code, BindModel(m), io);
//   CloseListing();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lsq/nllsfit.h"

namespace curvefit {

// The listing channel of a fit.
inline constexpr std::int16_t kListingChannel = 5;

// Memory the engine's arrays may take, in bytes (what a program of the
// suite had free on the machine: the engine's own limits on the sizes of
// its arrays are the ones that matter).
inline constexpr long kEngineMemoryBytes = 400L * 1024;

// A listing that cannot be written (a printer that fails, a full disk)
// stops with a message on the screen; the fit goes on without it.
class ChannelIo : public lsq::Io {
 public:
  int OpenScreen() override;
  void CloseScreen(int channel) override;
  void PrintLine(int channel, std::string_view line) override;
  void ShowLine(std::string_view line) override;
  long FreeMemory() const override { return kEngineMemoryBytes; }
  std::string Date() const override;
  std::string Time() const override;

 private:
  bool listing_lost_ = false;
};

// Opens the listing for a destination: "" nothing (0, the engine's screen
// channel), "PRN" the printer device as channel 5 (unguarded: an error there
// is a run-time error), any other name that file for appending as channel 5
// through the guarded open, repeated until it is open (the recovery menu
// handles the errors and may end the program).  Returns the engine's Lout1.
std::int16_t OpenListing(const std::string& lsqdest);
// Closes channel 5 when it is open (a failure there was told while the
// listing was written, and is not fatal).
void CloseListing();

}  // namespace curvefit
