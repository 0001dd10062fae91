// The least-squares engine's machine on the runtime's channels and the
// listing channel of a fit.
#include "curvefit/lsqio.h"

#include <string>

#include "curvefit/detail/texts.h"
#include "library/files.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/run.h"

namespace curvefit {

int ChannelIo::OpenScreen() {
  const int n = rt::FreeFile();
  rt::Open("SCRN:", dos::OpenMode::kOutput, n);
  return n;
}

void ChannelIo::CloseScreen(int channel) { rt::Close(channel); }

void ChannelIo::PrintLine(int channel, std::string_view line) {
  if (channel != kListingChannel) {
    rt::Print(channel, line);
    return;
  }
  if (listing_lost_) return;
  try {
    rt::Print(channel, line);
  } catch (const rt::RuntimeError&) {
    listing_lost_ = true;
    rt::Beep();
    rt::Print(detail::text::kListingFailed);
  }
}

void ChannelIo::ShowLine(std::string_view line) { rt::Print(line); }

std::string ChannelIo::Date() const { return rt::Date(); }

std::string ChannelIo::Time() const { return rt::Time(); }

std::int16_t OpenListing(const std::string& lsqdest) {
  rt::Place here("OPENLISTING");
  if (lsqdest.empty()) return 0;
  if (lsqdest == "PRN") {
    // A printer that cannot be opened costs the listing, never the fit:
    // the engine lists on the screen instead.
    try {
      rt::Open("PRN", dos::OpenMode::kOutput, kListingChannel);
      return kListingChannel;
    } catch (const rt::RuntimeError&) {
      rt::Beep();
      rt::Print(detail::text::kPrinterFailed);
      return 0;
    }
  }
  for (;;) {
    std::string name = lsqdest;
    std::string mode = "A";
    lib::OPNFILE(name, mode, kListingChannel);
    if (mode.empty()) break;
  }
  return kListingChannel;
}

void CloseListing() {
  if (!rt::IsOpen(kListingChannel)) return;
  try {
    rt::Close(kListingChannel);
  } catch (const rt::RuntimeError&) {
    // The listing's end could not be written: it stopped with its message.
    if (rt::IsOpen(kListingChannel)) rt::Close(kListingChannel);
  }
}

}  // namespace curvefit
