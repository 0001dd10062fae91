#include "pc98/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "pc98/cp932_decode.h"

namespace pc98 {

namespace {

constexpr std::uint16_t kUserAngstrom = 0x7621;
constexpr std::uint16_t kUserPerAngstrom = 0x7622;

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("pc98: iconv cannot convert ") + from + " to " + to +
                               " (the C library's gconv modules are missing)");
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts all of in; false when a character cannot be converted.
  bool Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    std::vector<char> src(in.begin(), in.end());
    char* ip = src.data();
    std::size_t il = src.size();
    char buf[256];
    while (il > 0) {
      char* op = buf;
      std::size_t ol = sizeof buf;
      const std::size_t r = iconv(cd_, &ip, &il, &op, &ol);
      out.append(buf, static_cast<std::size_t>(op - buf));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool IsLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool IsTrailByte(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

std::uint16_t SjisToJis(std::uint8_t lead, std::uint8_t trail) {
  int j1 = lead < 0xA0 ? (lead - 0x70) * 2 : (lead - 0xB0) * 2;
  int b2 = trail;
  if (b2 >= 0x80) b2 -= 1;
  if (b2 > 0x9D) {
    b2 -= 0x5E;
  } else {
    j1 -= 1;
  }
  const int j2 = b2 - 0x1F;
  return static_cast<std::uint16_t>((j1 & 0xFF) << 8 | (j2 & 0xFF));
}

std::uint16_t JisToSjis(std::uint16_t jis) {
  const int j1 = jis >> 8;
  const int j2 = jis & 0xFF;
  int s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
  int s2;
  if (j1 & 1) {
    s2 = j2 + 0x1F;
    if (s2 >= 0x7F) s2 += 1;
  } else {
    s2 = j2 + 0x7E;
  }
  return static_cast<std::uint16_t>(s1 << 8 | s2);
}

bool IsValidJis(std::uint16_t jis) {
  const int r = jis >> 8, c = jis & 0xFF;
  return r >= 0x21 && r <= 0x7E && c >= 0x21 && c <= 0x7E;
}

char32_t JisToUnicode(std::uint16_t jis) {
  if (!IsValidJis(jis)) return 0;
  const int row = jis >> 8;
  if ((row >= 0x29 && row <= 0x2C) || row == 0x76 || row == 0x77) return 0;  // ours
  const std::uint16_t s = JisToSjis(jis);
  const int lead = s >> 8;
  return detail::kCp932Double[lead < 0xA0 ? lead - 0x81 : lead - 0xE0 + 31][(s & 0xFF) - 0x40];
}

char32_t AnkToUnicode(std::uint8_t b) {
  if (b < 0x20 || b > 0xDF || (b >= 0x7F && b <= 0xA0)) return 0;
  return detail::kCp932Single[b];
}

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string AnkToUtf8(std::uint8_t b) {
  const char32_t u = AnkToUnicode(b);
  return u ? Utf8(u) : std::string(" ");
}

std::string JisToUtf8(std::uint16_t jis) {
  static const std::string kNoPicture = Utf8(0x3013);
  if (!IsValidJis(jis)) return kNoPicture;
  const int row = jis >> 8, cell = jis & 0xFF;
  if (row == 0x29 || row == 0x2A) {
    const auto ank = static_cast<std::uint8_t>(row == 0x29 ? cell : cell + 0x80);
    const char32_t u = AnkToUnicode(ank);
    return u ? Utf8(u) : kNoPicture;
  }
  if (row == 0x2C && cell >= 0x24 && cell <= 0x24 + 0x4B) return Utf8(0x2500 + static_cast<char32_t>(cell - 0x24));
  if (jis == kUserAngstrom) return Utf8(0x00C5);
  if (jis == kUserPerAngstrom) return Utf8(0x00C5) + Utf8(0x207B) + Utf8(0x00B9);
  const char32_t u = JisToUnicode(jis);
  return u ? Utf8(u) : kNoPicture;
}

std::string SjisToUtf8(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if (IsLeadByte(b)) {
      if (i + 1 < s.size() && IsTrailByte(static_cast<std::uint8_t>(s[i + 1]))) {
        out += JisToUtf8(SjisToJis(b, static_cast<std::uint8_t>(s[i + 1])));
        ++i;
      } else {
        out += '?';
      }
    } else {
      out += AnkToUtf8(b);
    }
  }
  return out;
}

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  Iconv cv("CP932", "UTF-8");
  std::string out;
  if (!cv.Convert(utf8, out)) return std::nullopt;
  return out;
}

}  // namespace pc98
