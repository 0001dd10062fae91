#include "pc98/frontend/headless.h"

#include <algorithm>

#include "pc98/frontend/snapshot.h"

namespace pc98 {

HeadlessFrontend::HeadlessFrontend(std::vector<ScriptItem> script, std::string script_name, std::string snap_dir,
                                   long skip)
    : script_(std::move(script)), name_(std::move(script_name)), snap_dir_(std::move(snap_dir)) {
  next_ = static_cast<std::size_t>(std::clamp<long>(skip, 0, static_cast<long>(script_.size())));
}

void HeadlessFrontend::WriteEnd(const Machine& m) {
  if (end_written_) return;
  end_written_ = true;
  if (!snap_dir_.empty()) WriteSnapshot(m, snap_dir_, "end");
}

void HeadlessFrontend::Pump(Machine& m, PumpMode mode) {
  if (mode != PumpMode::kWait) {
    // A key typed ahead is there for a poll too.
    if (next_ < script_.size() && script_[next_].kind == ScriptItem::Kind::kKey && script_[next_].ahead)
      m.keyboard().Push(script_[next_++].key);
    return;
  }
  while (next_ < script_.size()) {
    const ScriptItem& it = script_[next_++];
    if (it.kind == ScriptItem::Kind::kSnap) {
      if (!snap_dir_.empty()) WriteSnapshot(m, snap_dir_, it.snap);
      continue;
    }
    m.keyboard().Push(it.key);
    return;
  }
  WriteEnd(m);
  const std::string where = script_.empty() ? std::string() : " after line " + std::to_string(script_.back().line);
  throw ScriptExhausted("key script " + (name_.empty() ? std::string("(none)") : name_) + " ran out" + where +
                        " while the program waits for a key");
}

}  // namespace pc98
