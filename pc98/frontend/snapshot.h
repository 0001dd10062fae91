// Screen pictures: name.txt, the 25 rows of the text screen as the screen
// shows them in UTF-8 (TextScreen::Utf8Lines: the label row on row 25 while
// shown, trailing blanks removed), and name.png, the composed picture
// (Machine::Compose with blinking text shown), 640 x 400 dots in the
// machine's 16 colours.
#pragma once

#include <filesystem>
#include <string_view>

#include "pc98/machine.h"

namespace pc98 {

// Writes both files into dir (created when missing).  Each file is written
// under a temporary name and then renamed, so a failed write leaves no
// half-written picture; failures throw std::runtime_error naming the file.
void WriteSnapshot(const Machine& m, const std::filesystem::path& dir, std::string_view name);

}  // namespace pc98
