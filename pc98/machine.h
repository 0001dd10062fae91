// The machine: text screen, graphics screen, character generator, keyboard
// and beeper, and the frontend that shows them and feeds the keyboard.
//
//   pc98::Machine m;                       // loads the fonts (FontError when missing)
//   m.Print("漢字"_sj);                    // the console (TextScreen::Put rules)
//   m.text().Locate(3, 1); m.text().SetColour(6);
//   m.graphics().SetViewport(...); m.graphics().Line(...);
//   KeyEvent k = m.WaitKey();              // pumps the frontend until a key comes
//
// Call contract with the frontend (see Frontend below): the program runs on
// one thread and the frontend runs only inside its calls.  WaitKey() pumps
// the frontend whenever the program waits for a key and the queue is empty;
// PollKey() and Pump() let it handle host events without waiting (a program
// calls Pump() now and then during long work so the window stays alive and a
// STOP press is seen).  Hold() keeps a step of work on the screen for a person
// to watch where one does (the window), and costs nothing where nobody does.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pc98/chargen.h"
#include "pc98/font.h"
#include "pc98/graphics.h"
#include "pc98/keyboard.h"
#include "pc98/textscreen.h"

namespace pc98 {

class Machine;

// What presents the machine and feeds its keyboard.
class Frontend {
 public:
  enum class PumpMode {
    kPoll,  // handle pending host events and present when due; never blocks
    kWait,  // the program waits for a key and the queue is empty: block until a
            // key may have been queued (a window returns now and then anyway)
  };
  virtual ~Frontend() = default;
  virtual void Pump(Machine& m, PumpMode mode) = 0;
  // The bell rang (the machine has already counted it).
  virtual void Beep(Machine&) {}
  // The program shows a step of its work for a person to watch and answer
  // (the smoothing's passes): keep the picture on the screen for up to
  // `time`, handling host events as a wait does (redraws, the close button),
  // and come back as soon as a key, a STOP or a close is queued.  Gives the
  // part of `time` not held.  Frontends nobody watches (headless, key
  // scripts, tests) keep this default: back at once with zero, no pacing.
  virtual std::chrono::milliseconds Hold(Machine&, std::chrono::milliseconds) {
    return std::chrono::milliseconds::zero();
  }
};

struct MachineConfig {
  std::filesystem::path font_dir = kDefaultFontDir;
};

class Machine {
 public:
  static constexpr int kFrameWidth = Graphics::kWidth;
  static constexpr int kFrameHeight = Graphics::kHeight;
  static constexpr std::size_t kFramePixels = static_cast<std::size_t>(kFrameWidth) * kFrameHeight;
  // The dots under one text row: 16 dot rows.
  static constexpr std::size_t kBandPixels = static_cast<std::size_t>(kFrameWidth) * 16;

  explicit Machine(const MachineConfig& config = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  TextScreen& text() { return text_; }
  const TextScreen& text() const { return text_; }
  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }
  CharGen& chars() { return chars_; }
  const CharGen& chars() const { return chars_; }
  Keyboard& keyboard() { return keyboard_; }

  // The console: bytes as TextScreen::Put interprets them; 07h beeps.
  void Print(std::string_view bytes) { text_.Write(bytes); }

  void Beep();
  long beep_count() const { return beeps_; }

  // The frontend (not owned; nullptr detaches).
  void AttachFrontend(Frontend* f) { frontend_ = f; }
  Frontend* frontend() const { return frontend_; }
  // Lets the frontend handle host events without waiting.
  void Pump();
  // The next key event, waiting for it: pumps the frontend in kWait mode
  // while the queue is empty.  Whatever the frontend throws (the headless
  // frontend's ScriptExhausted) passes through.  Throws std::logic_error
  // when no frontend is attached and the queue is empty.
  KeyEvent WaitKey();
  // The next key event if one is queued; pumps the frontend in kPoll mode
  // first.  Never waits.
  std::optional<KeyEvent> PollKey();
  // Holds the picture for a person to watch (Frontend::Hold): the part of
  // `time` not held, `time` itself at once while a key is queued (it is to be
  // read first), zero without a frontend or a negative time.
  std::chrono::milliseconds Hold(std::chrono::milliseconds time);

  // The picture as the screen shows it: the graphics (black while hidden)
  // with the text over it.  One pixel per dot, 640 x 400, top row first; a
  // pixel is R | G << 8 | B << 16 | A << 24 (bytes R, G, B, A in memory on a
  // little-endian host).  Text dots take the cell's colour and cover the
  // graphics; a reverse cell fills its field and lets the graphics show
  // through its character; blinking cells and the cursor mark are shown when
  // blink_on and left out otherwise.
  void Compose(std::span<std::uint32_t, kFramePixels> rgba, bool blink_on = true) const;
  // The 16 dot rows of text row row (1-25) of the same picture as palette
  // entries: each dot the entry (0-15) whose PaletteColour Compose gives it.
  void ComposeIndexed(int row, std::span<std::uint8_t, kBandPixels> entries, bool blink_on = true) const;
  // The colour of palette entry c (0-15) as a pixel value.
  static std::uint32_t PaletteColour(int c);

 private:
  // Both pictures, a text row at a time: dots of type Dot, entry c written
  // as colour(c).
  template <class Dot, class Colour>
  void ComposeRow(int row, Dot* out, Colour colour, bool blink_on) const;

  std::shared_ptr<const Font> font_;
  CharGen chars_;
  TextScreen text_;
  Graphics graphics_;
  Keyboard keyboard_;
  long beeps_ = 0;
  Frontend* frontend_ = nullptr;
};

}  // namespace pc98
