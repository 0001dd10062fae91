#include "pc98/frontend/keyscript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "pc98/sjis.h"

namespace pc98 {

namespace {

struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

constexpr std::array<NamedKey, 29> kNamed = {{
    {"RET", KeyEvent::Char(13)},
    {"ESC", KeyEvent::Char(27)},
    {"BS", KeyEvent::Char(8)},
    {"TAB", KeyEvent::Char(9)},
    {"CTRL-C", KeyEvent::Char(3)},
    {"CTRL-H", KeyEvent::Char(8)},
    {"CTRL-Z", KeyEvent::Char(26)},
    {"LBRACE", KeyEvent::Char('{')},
    {"F1", KeyEvent::Special(59)},
    {"F2", KeyEvent::Special(60)},
    {"F3", KeyEvent::Special(61)},
    {"F4", KeyEvent::Special(62)},
    {"F5", KeyEvent::Special(63)},
    {"F6", KeyEvent::Special(64)},
    {"F7", KeyEvent::Special(65)},
    {"F8", KeyEvent::Special(66)},
    {"F9", KeyEvent::Special(67)},
    {"F10", KeyEvent::Special(68)},
    {"SHIFT-F1", KeyEvent::Special(keycode::kShiftF1)},
    {"SHIFT-F2", KeyEvent::Special(keycode::kShiftF2)},
    {"UP", KeyEvent::Special(keycode::kUp)},
    {"DOWN", KeyEvent::Special(keycode::kDown)},
    {"LEFT", KeyEvent::Special(keycode::kLeft)},
    {"RIGHT", KeyEvent::Special(keycode::kRight)},
    {"ROLLUP", KeyEvent::Special(keycode::kRollUp)},
    {"ROLLDOWN", KeyEvent::Special(keycode::kRollDown)},
    {"HELP", KeyEvent::Special(keycode::kHelp)},
    {"STOP", KeyEvent::Stop()},
    {"CLOSE", KeyEvent::Close()},  // the window's close button
}};

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

bool ValidSnapName(std::string_view n) {
  if (n.empty() || n.size() > 64 || n.front() == '.') return false;
  for (char c : n) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::vector<ScriptItem> ParseKeyScript(std::string_view text, const std::string& name) {
  std::vector<ScriptItem> items;
  bool ahead = false;  // {AHEAD}: the next key is typed ahead
  int lineno = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '#') continue;
    auto fail = [&](const std::string& what) {
      throw ScriptError(name + ":" + std::to_string(lineno) + ": " + what);
    };
    auto type = [&](std::string_view utf8) {
      if (utf8.empty()) return;
      const auto sjis = Utf8ToSjis(utf8);
      if (!sjis) fail("\"" + std::string(utf8) + "\" cannot be typed (a character without a Shift-JIS code)");
      for (char c : *sjis) {
        items.push_back({ScriptItem::Kind::kKey, KeyEvent::Char(static_cast<std::uint8_t>(c)), {}, lineno, ahead});
        ahead = false;
      }
    };
    std::size_t i = 0;
    while (i < line.size()) {
      const std::size_t open = line.find('{', i);
      type(line.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i));
      if (open == std::string_view::npos) break;
      const std::size_t close = line.find('}', open);
      if (close == std::string_view::npos)
        fail("\"" + std::string(line.substr(open)) + "\" has no closing \"}\" (a brace is typed as {LBRACE})");
      const std::string_view token = line.substr(open + 1, close - open - 1);
      const std::string upper = Upper(token);
      if (upper == "AHEAD") {
        ahead = true;
      } else if (upper.rfind("SNAP ", 0) == 0) {
        std::string_view snap = token.substr(5);
        while (!snap.empty() && snap.front() == ' ') snap.remove_prefix(1);
        while (!snap.empty() && snap.back() == ' ') snap.remove_suffix(1);
        if (!ValidSnapName(snap))
          fail("{" + std::string(token) +
               "}: a snapshot name holds letters, digits, \"_\", \"-\" and \".\" and does not begin with \".\"");
        items.push_back({ScriptItem::Kind::kSnap, {}, std::string(snap), lineno});
      } else {
        bool found = false;
        for (const NamedKey& k : kNamed) {
          if (upper == k.name) {
            items.push_back({ScriptItem::Kind::kKey, k.key, {}, lineno, ahead});
            ahead = false;
            found = true;
            break;
          }
        }
        if (!found) fail("unknown key {" + std::string(token) + "}");
      }
      i = close + 1;
    }
  }
  return items;
}

std::vector<ScriptItem> LoadKeyScript(const std::filesystem::path& file) {
  const std::string name = file.string();
  // Non-blocking, so that a FIFO without a writer cannot hold the start; only
  // a regular file of bounded size is read (a device could grow without end).
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw ScriptError(name + ": cannot read the key script");
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw ScriptError(name + ": cannot read the key script (" + std::strerror(errno) + ")");
  // The null device is the usual "no keys": an empty script.
  struct stat null_st {};
  if (S_ISCHR(st.st_mode) && ::stat("/dev/null", &null_st) == 0 && S_ISCHR(null_st.st_mode) &&
      st.st_rdev == null_st.st_rdev)
    return {};
  if (!S_ISREG(st.st_mode))
    throw ScriptError(name + ": not a regular file (a key script cannot be a device, FIFO, socket or directory)");
  if (static_cast<std::uint64_t>(st.st_size) > kMaxKeyScriptBytes)
    throw ScriptError(name + ": " + std::to_string(st.st_size) + " bytes; a key script holds at most " +
                      std::to_string(kMaxKeyScriptBytes) + " bytes");
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ScriptError(name + ": cannot read the key script (" + std::strerror(errno) + ")");
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // The file may have grown since it was looked at.
    if (text.size() > kMaxKeyScriptBytes)
      throw ScriptError(name + ": more than " + std::to_string(kMaxKeyScriptBytes) +
                        " bytes; a key script holds at most that");
  }
  return ParseKeyScript(text, name);
}

}  // namespace pc98
