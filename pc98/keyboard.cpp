#include "pc98/keyboard.h"

#include <algorithm>

namespace pc98 {

bool Keyboard::Push(KeyEvent e) {
  if (q_.size() >= kCapacity) return false;
  q_.push_back(e);
  return true;
}

std::optional<KeyEvent> Keyboard::Pop() {
  if (q_.empty()) return std::nullopt;
  KeyEvent e = q_.front();
  q_.pop_front();
  return e;
}

bool Keyboard::Contains(KeyEvent e) const { return std::find(q_.begin(), q_.end(), e) != q_.end(); }

bool Keyboard::TakeStop() { return TakeStopEvent().has_value(); }

std::optional<KeyEvent> Keyboard::TakeStopEvent() {
  auto it = std::find_if(q_.begin(), q_.end(), [](const KeyEvent& e) { return e.is_stop(); });
  if (it == q_.end()) return std::nullopt;
  const KeyEvent e = *it;
  q_.erase(it);
  return e;
}

}  // namespace pc98
