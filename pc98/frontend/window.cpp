#include "pc98/frontend/window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc98/sjis.h"

namespace pc98 {

namespace {

constexpr Uint32 kBlinkMs = 500;
constexpr Uint32 kPresentMs = 20;
constexpr Uint32 kFlashMs = 100;
constexpr int kAudioRate = 22050;

// Whether the host has a sound card with a playback device (ALSA's
// /dev/snd/pcmC<card>D<device>p).
bool HasPlaybackDevice() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("pcmC", 0) == 0 && n.back() == 'p') return true;
  }
  return false;
}

// The audio drivers the bell tries, in order: the one the user chose with
// SDL_AUDIODRIVER; else the sound servers, then the sound card's own driver
// only where there is a card (ALSA writes its errors on standard error when
// there is none).  None working: the picture flashes instead.
std::vector<std::string> BellDrivers() {
  if (const char* d = std::getenv("SDL_AUDIODRIVER"); d != nullptr && *d != '\0') return {d};
  std::vector<std::string> out = {"pipewire", "pulseaudio"};
  if (HasPlaybackDevice()) out.push_back("alsa");
  return out;
}

// SDL is opened with the first window, not linked into the programs: a
// headless run never loads it and the fifty libraries it brings along (a
// large part of a headless start).  The functions used here, looked up once.
#define PC98_SDL_FUNCTIONS(X) \
  X(CloseAudioDevice) \
  X(CreateRenderer) \
  X(CreateTexture) \
  X(CreateWindow) \
  X(DestroyRenderer) \
  X(DestroyTexture) \
  X(DestroyWindow) \
  X(GetDisplayBounds) \
  X(GetDisplayUsableBounds) \
  X(GetError) \
  X(GetModState) \
  X(GetTicks) \
  X(InitSubSystem) \
  X(OpenAudioDevice) \
  X(PauseAudioDevice) \
  X(PollEvent) \
  X(QueueAudio) \
  X(Quit) \
  X(QuitSubSystem) \
  X(RenderClear) \
  X(RenderCopy) \
  X(RenderPresent) \
  X(RenderReadPixels) \
  X(SetHint) \
  X(StartTextInput) \
  X(StopTextInput) \
  X(UpdateTexture) \
  X(WaitEventTimeout)

struct SdlApi {
#define X(name) decltype(&::SDL_##name) name = nullptr;
  PC98_SDL_FUNCTIONS(X)
#undef X
};

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

const SdlApi& Sdl() {
  static const SdlApi api = [] {
    void* lib = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
      throw std::runtime_error(std::string("pc98: cannot load SDL2 for the window (") + ::dlerror() +
                               "; Debian: libsdl2-2.0-0)");
    SdlApi a;
    auto need = [&](const char* name) {
      void* f = ::dlsym(lib, name);
      if (f == nullptr) throw std::runtime_error(std::string("pc98: ") + kSdlLibrary + " has no " + name);
      return f;
    };
#define X(name) a.name = reinterpret_cast<decltype(a.name)>(need("SDL_" #name));
    PC98_SDL_FUNCTIONS(X)
#undef X
    return a;
  }();
  return api;
}

std::runtime_error SdlError(const std::string& what) {
  return std::runtime_error("pc98: " + what + ": " + Sdl().GetError());
}

}  // namespace

struct WindowFrontend::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int scale = 1;
  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(Machine::kFramePixels);
  Uint32 last_present = 0;
  bool presented = false;
  bool last_blink = true;
  Uint32 flash_until = 0;
  SDL_AudioDeviceID audio = 0;  // 0: no sound, the bell flashes
  bool audio_tried = false;

  bool BlinkOn() const { return (Sdl().GetTicks() / kBlinkMs) % 2 == 0; }

  void Handle(Machine& m, const SDL_Event& e) {
    Keyboard& kb = m.keyboard();
    switch (e.type) {
      // One press of the close button brings the window's close event and
      // SDL's quit event: a close not read yet stands for both.
      case SDL_QUIT:
        if (!kb.Contains(KeyEvent::Close())) kb.Push(KeyEvent::Close());
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE && !kb.Contains(KeyEvent::Close())) kb.Push(KeyEvent::Close());
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) presented = false;
        break;
      case SDL_TEXTINPUT: {
        if (Sdl().GetModState() & KMOD_CTRL) break;  // Ctrl+letter comes as a key
        if (auto sjis = Utf8ToSjis(e.text.text))
          for (char c : *sjis) kb.Push(KeyEvent::Char(static_cast<std::uint8_t>(c)));
        break;
      }
      case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        const Uint16 mod = e.key.keysym.mod;
        if (k >= SDLK_F1 && k <= SDLK_F10) {
          const int n = static_cast<int>(k - SDLK_F1);
          kb.Push(KeyEvent::Special(static_cast<std::uint8_t>((mod & KMOD_SHIFT) ? keycode::kShiftF1 + n
                                                                                  : keycode::kF1 + n)));
        } else if (k == SDLK_F12 || k == SDLK_PAUSE) {
          kb.Push(KeyEvent::Stop());
        } else if (k == SDLK_UP) {
          kb.Push(KeyEvent::Special(keycode::kUp));
        } else if (k == SDLK_DOWN) {
          kb.Push(KeyEvent::Special(keycode::kDown));
        } else if (k == SDLK_LEFT) {
          kb.Push(KeyEvent::Special(keycode::kLeft));
        } else if (k == SDLK_RIGHT) {
          kb.Push(KeyEvent::Special(keycode::kRight));
        } else if (k == SDLK_PAGEUP) {
          kb.Push(KeyEvent::Special(keycode::kRollUp));
        } else if (k == SDLK_PAGEDOWN) {
          kb.Push(KeyEvent::Special(keycode::kRollDown));
        } else if (k == SDLK_END) {
          kb.Push(KeyEvent::Special(keycode::kHelp));
        } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
          kb.Push(KeyEvent::Char(13));
        } else if (k == SDLK_ESCAPE) {
          kb.Push(KeyEvent::Char(27));
        } else if (k == SDLK_BACKSPACE) {
          kb.Push(KeyEvent::Char(8));
        } else if (k == SDLK_TAB) {
          kb.Push(KeyEvent::Char(9));
        } else if ((mod & KMOD_CTRL) && k >= SDLK_a && k <= SDLK_z) {
          kb.Push(KeyEvent::Char(static_cast<std::uint8_t>(k - SDLK_a + 1)));
        }
        break;
      }
      default:
        break;
    }
  }

  void Present(const Machine& m) {
    const bool blink = BlinkOn();
    m.Compose(std::span<std::uint32_t, Machine::kFramePixels>(frame.data(), Machine::kFramePixels), blink);
    if (Sdl().GetTicks() < flash_until)
      for (auto& p : frame) p ^= 0x00FFFFFFu;
    Sdl().UpdateTexture(texture, nullptr, frame.data(), Machine::kFrameWidth * 4);
    Sdl().RenderClear(renderer);
    Sdl().RenderCopy(renderer, texture, nullptr, nullptr);
    Sdl().RenderPresent(renderer);
    last_present = Sdl().GetTicks();
    last_blink = blink;
    presented = true;
  }

  void PresentIfDue(const Machine& m) {
    const Uint32 now = Sdl().GetTicks();
    if (!presented || BlinkOn() != last_blink || now - last_present >= kPresentMs || now < flash_until + kPresentMs)
      Present(m);
  }
};

bool WindowFrontend::Available() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* s = std::getenv(v);
    if (s && *s) return true;
  }
  return false;
}

WindowFrontend::WindowFrontend(const std::string& title) : impl_(std::make_unique<Impl>()) {
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal keeps its usual meaning
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError("cannot open the window (no display?)");
  SDL_Rect usable{0, 0, Machine::kFrameWidth, Machine::kFrameHeight};
  if (Sdl().GetDisplayUsableBounds(0, &usable) != 0) Sdl().GetDisplayBounds(0, &usable);
  // Room for the window's title bar below the usable height.
  impl_->scale = std::max(1, std::min(usable.w / Machine::kFrameWidth, (usable.h - 40) / Machine::kFrameHeight));
  impl_->window = Sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   Machine::kFrameWidth * impl_->scale, Machine::kFrameHeight * impl_->scale,
                                   SDL_WINDOW_SHOWN);
  if (!impl_->window) {
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    throw SdlError("cannot open the window");
  }
  impl_->renderer = Sdl().CreateRenderer(impl_->window, -1, 0);
  if (!impl_->renderer) impl_->renderer = Sdl().CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (impl_->renderer) {
    Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    impl_->texture = Sdl().CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                       Machine::kFrameWidth, Machine::kFrameHeight);
  }
  if (!impl_->texture) {
    const auto err = SdlError("cannot draw into the window");
    if (impl_->renderer) Sdl().DestroyRenderer(impl_->renderer);
    Sdl().DestroyWindow(impl_->window);
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    throw err;
  }
  Sdl().StartTextInput();
}

WindowFrontend::~WindowFrontend() {
  if (impl_->audio) {
    Sdl().CloseAudioDevice(impl_->audio);
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
  }
  Sdl().StopTextInput();
  Sdl().DestroyTexture(impl_->texture);
  Sdl().DestroyRenderer(impl_->renderer);
  Sdl().DestroyWindow(impl_->window);
  Sdl().QuitSubSystem(SDL_INIT_VIDEO);
  Sdl().Quit();
}

int WindowFrontend::scale() const { return impl_->scale; }

void WindowFrontend::Present(const Machine& m) { impl_->Present(m); }

void WindowFrontend::Pump(Machine& m, PumpMode mode) {
  SDL_Event e;
  if (mode == PumpMode::kWait && m.keyboard().empty()) {
    impl_->Present(m);  // the program is about to wait: show what it has written
    const Uint32 now = Sdl().GetTicks();
    const Uint32 to_flip = kBlinkMs - now % kBlinkMs;
    if (Sdl().WaitEventTimeout(&e, static_cast<int>(to_flip) + 1)) impl_->Handle(m, e);
  }
  while (Sdl().PollEvent(&e)) impl_->Handle(m, e);
  impl_->PresentIfDue(m);
}

std::chrono::milliseconds WindowFrontend::Hold(Machine& m, std::chrono::milliseconds time) {
  const Uint32 start = Sdl().GetTicks();
  const Uint32 length = static_cast<Uint32>(std::clamp<std::chrono::milliseconds::rep>(time.count(), 0, INT32_MAX));
  impl_->Present(m);  // the step to be watched
  SDL_Event e;
  for (;;) {
    while (Sdl().PollEvent(&e)) impl_->Handle(m, e);
    impl_->PresentIfDue(m);
    const Uint32 spent = Sdl().GetTicks() - start;
    if (spent >= length) return std::chrono::milliseconds::zero();
    if (!m.keyboard().empty()) return std::chrono::milliseconds(length - spent);
    const Uint32 now = Sdl().GetTicks();
    // Awake when the blink turns and when a flash of the bell ends.
    Uint32 wait = std::min(length - spent, kBlinkMs - now % kBlinkMs + 1);
    if (now < impl_->flash_until + kPresentMs) wait = std::min(wait, kPresentMs);
    if (Sdl().WaitEventTimeout(&e, static_cast<int>(wait))) impl_->Handle(m, e);
  }
}

void WindowFrontend::Beep(Machine&) {
  if (!impl_->audio_tried) {
    impl_->audio_tried = true;
    for (const std::string& driver : BellDrivers()) {
      Sdl().SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
      if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
      SDL_AudioSpec want{}, have{};
      want.freq = kAudioRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      impl_->audio = Sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (impl_->audio) {
        Sdl().PauseAudioDevice(impl_->audio, 0);
        break;
      }
      Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (impl_->audio) {
    // 0.1 s of a 2 kHz square wave, quietly.
    std::vector<Sint16> tone(kAudioRate / 10);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = ((i * 2000 * 2 / kAudioRate) % 2) ? 3000 : -3000;
    Sdl().QueueAudio(impl_->audio, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
  } else {
    impl_->flash_until = Sdl().GetTicks() + kFlashMs;
  }
}

std::vector<std::uint32_t> WindowFrontend::ReadBack() {
  const int w = Machine::kFrameWidth * impl_->scale, h = Machine::kFrameHeight * impl_->scale;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  Sdl().RenderClear(impl_->renderer);
  Sdl().RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  if (Sdl().RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4) != 0)
    throw SdlError("cannot read the window back");
  return px;
}

}  // namespace pc98
