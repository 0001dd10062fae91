// The window frontend under SDL's offscreen (or dummy) video driver: host
// key events reach the machine's queue as the key map says, closing the
// window queues STOP, and the window shows what the machine holds.
#include <gtest/gtest.h>

#if PC98_WITH_WINDOW

#include <SDL.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "pc98/frontend/session.h"
#include "pc98/frontend/window.h"
#include "tests/support/sanitizer.h"

namespace {

using pc98::KeyEvent;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNDER_SANITIZER(
        "SDL's offscreen driver leaks in the libraries it loads and unloads again, which LeakSanitizer "
        "reports as leaks of unknown modules");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const char* driver : {"offscreen", "dummy"}) {
      setenv("SDL_VIDEODRIVER", driver, 1);
      try {
        window = std::make_unique<pc98::WindowFrontend>("pc98 test");
        break;
      } catch (const std::exception& e) {
        last_error = e.what();
      }
    }
    ASSERT_TRUE(window) << last_error;
    m.AttachFrontend(window.get());
  }
  void TearDown() override { m.AttachFrontend(nullptr); }

  static void Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // The dots of the machine's picture that the window does not show as they
  // are (the last picture presented, scaled).
  long DotsNotShown() {
    std::vector<std::uint32_t> frame(pc98::Machine::kFramePixels);
    m.Compose(std::span<std::uint32_t, pc98::Machine::kFramePixels>(frame.data(), frame.size()));
    const std::vector<std::uint32_t> shown = window->ReadBack();
    const int s = window->scale();
    if (shown.size() != frame.size() * static_cast<std::size_t>(s * s)) return -1;
    long differ = 0;
    for (int y = 0; y < 400 * s; ++y)
      for (int x = 0; x < 640 * s; ++x)
        if ((shown[static_cast<std::size_t>(y * 640 * s + x)] | 0xFF000000u) !=
            frame[static_cast<std::size_t>((y / s) * 640 + x / s)])
          ++differ;
    return differ;
  }
  std::vector<KeyEvent> Drain() {
    std::vector<KeyEvent> out;
    while (auto k = m.keyboard().Pop()) out.push_back(*k);
    return out;
  }

  pc98::Machine m;
  std::unique_ptr<pc98::WindowFrontend> window;
  std::string last_error;
};

TEST_F(WindowTest, HostKeysReachTheQueueAsTheKeyMapSays) {
  Key(SDLK_F1);
  Key(SDLK_F10);
  Key(SDLK_F2, KMOD_LSHIFT);
  Key(SDLK_UP);
  Key(SDLK_DOWN);
  Key(SDLK_LEFT);
  Key(SDLK_RIGHT);
  Key(SDLK_PAGEUP);
  Key(SDLK_PAGEDOWN);
  Key(SDLK_END);
  Key(SDLK_PAUSE);
  Key(SDLK_F12);
  Key(SDLK_RETURN);
  Key(SDLK_ESCAPE);
  Key(SDLK_BACKSPACE);
  Key(SDLK_c, KMOD_LCTRL);
  Key(SDLK_z, KMOD_RCTRL);
  Text("a");
  Text("漢");
  Key(SDLK_a);  // a plain letter comes as text, not as a key
  m.Pump();
  const std::vector<KeyEvent> expect = {
      KeyEvent::Special(59), KeyEvent::Special(68), KeyEvent::Special(85), KeyEvent::Special(72),
      KeyEvent::Special(80), KeyEvent::Special(75), KeyEvent::Special(77), KeyEvent::Special(81),
      KeyEvent::Special(73), KeyEvent::Special(79), KeyEvent::Stop(),      KeyEvent::Stop(),
      KeyEvent::Char(13),    KeyEvent::Char(27),    KeyEvent::Char(8),     KeyEvent::Char(3),
      KeyEvent::Char(26),    KeyEvent::Char('a'),   KeyEvent::Char(0x8A),  KeyEvent::Char(0xBF),
  };
  EXPECT_EQ(Drain(), expect);
}

TEST_F(WindowTest, ClosingTheWindowQueuesStopInsteadOfEnding) {
  // One press of the close button: the window's close event and SDL's
  // quit, one close in the queue.
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&w);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  const KeyEvent k = m.WaitKey();
  EXPECT_EQ(k, KeyEvent::Close());
  EXPECT_TRUE(k.is_stop());
  EXPECT_TRUE(m.keyboard().empty());
  // The program goes on: it can ask its question and read the answer.
  Text("n");
  EXPECT_EQ(m.WaitKey(), KeyEvent::Char('n'));
}

TEST_F(WindowTest, PresentsWhatTheMachineHolds) {
  m.graphics().Box(10, 10, 300, 200, 3);
  m.graphics().Line(0, 399, 639, 0, 5, 0xF0F0);
  m.text().SetColour(6 + 8);
  m.Print("\x8A\xBF\x8E\x9A reverse");
  m.text().SetColour(2);
  m.text().Locate(12, 30);
  m.Print("green text");
  window->Present(m);
  EXPECT_EQ(DotsNotShown(), 0);
  std::vector<std::uint32_t> frame(pc98::Machine::kFramePixels);
  m.Compose(std::span<std::uint32_t, pc98::Machine::kFramePixels>(frame.data(), frame.size()));
  EXPECT_EQ(frame[static_cast<std::size_t>(10 * 640 + 150)], pc98::Machine::PaletteColour(3));
}

// Without a sound card or server the bell flashes; choosing the driver
// writes nothing on standard error.
TEST_F(WindowTest, TheBellChoosesItsAudioQuietly) {
  unsetenv("SDL_AUDIODRIVER");
  std::fflush(stderr);
  char path[] = "/tmp/pc98-bell-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  const int saved = ::dup(2);
  ::dup2(fd, 2);
  m.Beep();
  m.Pump();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  const off_t written = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  ::unlink(path);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(m.beep_count(), 1);
}

TEST_F(WindowTest, BeepIsCountedAndDoesNotDisturbTheProgram) {
  m.Print("\x07");
  m.Beep();
  m.Pump();
  EXPECT_EQ(m.beep_count(), 2);
}

// A hold shows the picture at once and keeps it for its time, or until a
// key, a STOP or the close button comes (then the rest of the time comes
// back); a key already waiting is read before anything is held.
TEST_F(WindowTest, HoldShowsThePictureUntilItsTimeOrAKey) {
  using std::chrono::milliseconds;
  m.text().Locate(7, 2);
  m.Print(" 10");
  EXPECT_EQ(m.Hold(milliseconds(1)), milliseconds(0));
  EXPECT_EQ(DotsNotShown(), 0);

  // Nothing comes: the whole time.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(m.Hold(milliseconds(60)), milliseconds(0));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, milliseconds(60));

  // A key, the close button, STOP: back at once with (nearly) all the time.
  for (const SDL_Keycode sym : {SDLK_F3, SDLK_UNKNOWN, SDLK_F12}) {
    SCOPED_TRACE(sym);
    if (sym == SDLK_UNKNOWN) {
      SDL_Event w{};
      w.type = SDL_WINDOWEVENT;
      w.window.event = SDL_WINDOWEVENT_CLOSE;
      SDL_PushEvent(&w);
    } else {
      Key(sym);
    }
    EXPECT_GT(m.Hold(milliseconds(60000)), milliseconds(30000));
    EXPECT_EQ(Drain(), std::vector<KeyEvent>{sym == SDLK_F3    ? KeyEvent::Special(61)
                                             : sym == SDLK_F12 ? KeyEvent::Stop()
                                                               : KeyEvent::Close()});
  }

  // A key pressed while the picture is held ends the hold then.
  std::thread press([] {
    std::this_thread::sleep_for(milliseconds(50));
    Key(SDLK_F2);
  });
  t0 = std::chrono::steady_clock::now();
  const milliseconds left = m.Hold(milliseconds(60000));
  press.join();
  EXPECT_GE(std::chrono::steady_clock::now() - t0, milliseconds(50));
  EXPECT_GT(left, milliseconds(30000));
  EXPECT_EQ(Drain(), std::vector<KeyEvent>{KeyEvent::Special(60)});

  // A key waiting already: nothing held.
  m.keyboard().Push(KeyEvent::Char('a'));
  EXPECT_EQ(m.Hold(milliseconds(60000)), milliseconds(60000));
  EXPECT_EQ(Drain(), std::vector<KeyEvent>{KeyEvent::Char('a')});
}

TEST(WindowSession, ChosenByTheDisplayOptionAndFedByTheWindow) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> args = {"--display=window", "B:DATA"};
  pc98::Session s(pc98::TakeFrontendOptions(args));
  EXPECT_FALSE(s.headless());
  EXPECT_EQ(args, std::vector<std::string>{"B:DATA"});
  EXPECT_EQ(s.HandOverArgs(), std::vector<std::string>{"--display=window"});
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F5;
  SDL_PushEvent(&e);
  EXPECT_EQ(s.machine().WaitKey(), KeyEvent::Special(63));
}

// At the end the window holds the last screen until a key (keys typed ahead
// do not count) or a close.
TEST(WindowSession, TheLastScreenStaysUntilAKeyOrAClose) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_QUIT}}) {
    std::vector<std::string> args = {"--display=window"};
    pc98::Session s(pc98::TakeFrontendOptions(args));
    s.machine().keyboard().Push(KeyEvent::Char('a'));  // typed ahead
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
    s.Finish();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);  // taken by the wait
    EXPECT_TRUE(s.machine().keyboard().empty());
  }
}

}  // namespace

#else

TEST(WindowTest, NotBuilt) { GTEST_SKIP() << "built without the window frontend (SUITE_WITH_WINDOW=OFF or no SDL2)"; }

#endif
