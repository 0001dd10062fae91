#include "pc98/frontend/options.h"

#include <charconv>

namespace pc98 {

namespace {

bool HasPrefix(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

}  // namespace

FrontendOptions TakeFrontendOptions(std::vector<std::string>& args) {
  FrontendOptions o;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    // An option with its value either after "=" or as the next argument.
    auto value = [&](const std::string& name, std::string& out) {
      if (a == name) {
        if (i + 1 >= args.size() || args[i + 1].empty())
          throw UsageError(name + " needs a value");
        out = args[++i];
        return true;
      }
      if (HasPrefix(a, name + "=")) {
        out = a.substr(name.size() + 1);
        if (out.empty()) throw UsageError(name + " needs a value");
        return true;
      }
      return false;
    };
    std::string v;
    if (value("--display", v)) {
      if (v == "window") o.display = FrontendOptions::Display::kWindow;
      else if (v == "headless") o.display = FrontendOptions::Display::kHeadless;
      else throw UsageError("--display=" + v + ": expected window or headless");
    } else if (value("--keys", v)) {
      o.keys_file = v;
    } else if (value("--snap-dir", v)) {
      o.snap_dir = v;
    } else if (value("--keys-skip", v)) {
      long n = -1;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n < 0)
        throw UsageError("--keys-skip=" + v + ": expected a count of 0 or more");
      o.keys_skip = n;
    } else {
      rest.push_back(a);
    }
  }
  if (o.display == FrontendOptions::Display::kWindow && !o.keys_file.empty())
    throw UsageError("--keys needs the headless display (--display=headless)");
  args = std::move(rest);
  return o;
}

std::vector<std::string> ToArgs(const FrontendOptions& o) {
  std::vector<std::string> a;
  if (o.display == FrontendOptions::Display::kWindow) a.push_back("--display=window");
  if (o.display == FrontendOptions::Display::kHeadless) a.push_back("--display=headless");
  if (!o.keys_file.empty()) {
    a.push_back("--keys");
    a.push_back(o.keys_file);
  }
  if (o.keys_skip > 0) a.push_back("--keys-skip=" + std::to_string(o.keys_skip));
  if (!o.snap_dir.empty()) {
    a.push_back("--snap-dir");
    a.push_back(o.snap_dir);
  }
  return a;
}

}  // namespace pc98
