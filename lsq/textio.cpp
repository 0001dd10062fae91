// The engine's text sink for tests and for programs that want the listing as
// text: every line written to a channel is kept, one "\n" after each.
#include <string>

#include "lsq/nllsfit.h"

namespace lsq {

int TextIo::OpenScreen() {
  int n = 1;
  while (open_.count(n) != 0) ++n;
  open_.insert(n);
  screen_ = n;
  return n;
}

void TextIo::CloseScreen(int channel) { open_.erase(channel); }

void TextIo::PrintLine(int channel, std::string_view line) {
  std::string& t = text_[channel];
  t.append(line);
  t.push_back('\n');
}

void TextIo::ShowLine(std::string_view line) {
  shown_.append(line);
  shown_.push_back('\n');
}

}  // namespace lsq
