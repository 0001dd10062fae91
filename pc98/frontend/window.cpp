#include "pc98/frontend/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "pc98/sjis.h"

namespace pc98 {

namespace {

constexpr Uint32 kBlinkMs = 500;
constexpr Uint32 kPresentMs = 20;
constexpr Uint32 kFlashMs = 100;
constexpr int kAudioRate = 22050;

std::runtime_error SdlError(const std::string& what) {
  return std::runtime_error("pc98: " + what + ": " + SDL_GetError());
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
  SDL_AudioDeviceID audio = 0;
  bool audio_tried = false;

  bool BlinkOn() const { return (SDL_GetTicks() / kBlinkMs) % 2 == 0; }

  void Handle(Machine& m, const SDL_Event& e) {
    Keyboard& kb = m.keyboard();
    switch (e.type) {
      case SDL_QUIT:
        kb.Push(KeyEvent::Stop());
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) kb.Push(KeyEvent::Stop());
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) presented = false;
        break;
      case SDL_TEXTINPUT: {
        if (SDL_GetModState() & KMOD_CTRL) break;  // Ctrl+letter comes as a key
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
    if (SDL_GetTicks() < flash_until)
      for (auto& p : frame) p ^= 0x00FFFFFFu;
    SDL_UpdateTexture(texture, nullptr, frame.data(), Machine::kFrameWidth * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    last_present = SDL_GetTicks();
    last_blink = blink;
    presented = true;
  }

  void PresentIfDue(const Machine& m) {
    const Uint32 now = SDL_GetTicks();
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
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal keeps its usual meaning
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError("cannot open the window (no display?)");
  SDL_Rect usable{0, 0, Machine::kFrameWidth, Machine::kFrameHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  // Room for the window's title bar below the usable height.
  impl_->scale = std::max(1, std::min(usable.w / Machine::kFrameWidth, (usable.h - 40) / Machine::kFrameHeight));
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   Machine::kFrameWidth * impl_->scale, Machine::kFrameHeight * impl_->scale,
                                   SDL_WINDOW_SHOWN);
  if (!impl_->window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw SdlError("cannot open the window");
  }
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
  if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (impl_->renderer) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                       Machine::kFrameWidth, Machine::kFrameHeight);
  }
  if (!impl_->texture) {
    const auto err = SdlError("cannot draw into the window");
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw err;
  }
  SDL_StartTextInput();
}

WindowFrontend::~WindowFrontend() {
  if (impl_->audio) SDL_CloseAudioDevice(impl_->audio);
  if (impl_->audio_tried) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_StopTextInput();
  SDL_DestroyTexture(impl_->texture);
  SDL_DestroyRenderer(impl_->renderer);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

int WindowFrontend::scale() const { return impl_->scale; }

void WindowFrontend::Present(const Machine& m) { impl_->Present(m); }

void WindowFrontend::Pump(Machine& m, PumpMode mode) {
  SDL_Event e;
  if (mode == PumpMode::kWait && m.keyboard().empty()) {
    impl_->Present(m);  // the program is about to wait: show what it has written
    const Uint32 now = SDL_GetTicks();
    const Uint32 to_flip = kBlinkMs - now % kBlinkMs;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(to_flip) + 1)) impl_->Handle(m, e);
  }
  while (SDL_PollEvent(&e)) impl_->Handle(m, e);
  impl_->PresentIfDue(m);
}

void WindowFrontend::Beep(Machine&) {
  if (!impl_->audio_tried) {
    impl_->audio_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = kAudioRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      impl_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (impl_->audio) SDL_PauseAudioDevice(impl_->audio, 0);
    }
  }
  if (impl_->audio) {
    // 0.1 s of a 2 kHz square wave, quietly.
    std::vector<Sint16> tone(kAudioRate / 10);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = ((i * 2000 * 2 / kAudioRate) % 2) ? 3000 : -3000;
    SDL_QueueAudio(impl_->audio, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
  } else {
    impl_->flash_until = SDL_GetTicks() + kFlashMs;
  }
}

std::vector<std::uint32_t> WindowFrontend::ReadBack() {
  const int w = Machine::kFrameWidth * impl_->scale, h = Machine::kFrameHeight * impl_->scale;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  SDL_RenderClear(impl_->renderer);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4) != 0)
    throw SdlError("cannot read the window back");
  return px;
}

}  // namespace pc98
