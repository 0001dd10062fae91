// The character devices: the screen (SCRN:) and the printer (PRN, PRNPORT).
#pragma once

#include <memory>
#include <string>

#include "dos/dos.h"

namespace dos::detail {

std::unique_ptr<Stream> MakeScreenStream(ScreenSink* sink);
// destination: "|command" (fed the byte stream on its standard input; started
// at the first byte written) or a host file (appended to).  68 when the file
// cannot be opened.
Result<std::unique_ptr<Stream>> MakePrinterStream(const std::string& destination);
// Whether the printer file path can be opened for appending (it is created
// when missing, as the device's open would): 0, or what is wrong with it
// (Dos::CheckPrinter).
Error CheckPrinterFile(const std::string& path);

}  // namespace dos::detail
