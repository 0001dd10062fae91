// The drive mapping and the DOS environment from the configuration file and
// the host environment.
#include "dos/config.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>
#include <unistd.h>

#include "dos/detail/names.h"
#include "dos/detail/sjis.h"

extern char** environ;

#ifndef SUITE_PARMETER_DIR
#define SUITE_PARMETER_DIR ""
#endif

namespace dos {

namespace fs = std::filesystem;

namespace {

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

std::string Upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

const std::string* Find(const std::map<std::string, std::string>& m, const std::string& k) {
  auto it = m.find(k);
  return it == m.end() ? nullptr : &it->second;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsPathVariable(const std::string& k) {
  return k == "DATADIR" || k == "PARADIR" || k == "TMP" || k == "TEMP";
}

std::vector<std::string> AllKeys() {
  std::vector<std::string> keys;
  for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string("DRIVE_") + c);
  for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string("DIR_") + c);
  keys.insert(keys.end(), {"CURRENT_DRIVE", "PRINTER", "PARMETER"});
  for (const char* v : kDosVariables) keys.push_back(v);
  return keys;
}

class Loader {
 public:
  explicit Loader(const HostContext& host) : host_(host) {}

  Config Run() {
    c_.program_dir = host_.exe_dir;
    c_.parmeter = SUITE_PARMETER_DIR;
    if (auto data = DataHome(); !data.empty()) {
      c_.drives[0] = data / "xas-suite" / "A";
      c_.create_drive_a = true;
    } else {
      c_.warnings.push_back("neither XDG_DATA_HOME nor HOME is set: drive A: has no default directory");
    }
    c_.drives[1] = host_.cwd;
    ReadFile();
    for (const auto& key : AllKeys()) {
      const std::string* v = Find(host_.env, "QEV_" + key);
      std::string where = "QEV_" + key;
      if (v == nullptr && IsDosVariable(key)) {
        v = Find(host_.env, key);
        where = key;
        if (v != nullptr && IsPathVariable(key) && !Trim(*v).empty() && !IsDosPathValue(Trim(*v)))
          v = nullptr;  // a host path such as TMP=/tmp is no DOS value: ignored quietly
      }
      if (v == nullptr) {
        auto it = file_values_.find(key);
        if (it == file_values_.end()) continue;
        v = &it->second.first;
        where = it->second.second;
      }
      Apply(key, Trim(*v), where);
    }
    return std::move(c_);
  }

 private:
  static bool IsDosVariable(const std::string& k) {
    return std::find(kDosVariables.begin(), kDosVariables.end(), k) != kDosVariables.end();
  }

  const std::string* Env(const char* k) const { return Find(host_.env, k); }

  fs::path Home() const {
    const std::string* h = Env("HOME");
    return h && !h->empty() ? fs::path(*h) : fs::path();
  }

  fs::path DataHome() const {
    if (const std::string* x = Env("XDG_DATA_HOME"); x && fs::path(*x).is_absolute()) return *x;
    const fs::path home = Home();
    return home.empty() ? fs::path() : home / ".local" / "share";
  }

  fs::path ConfigFile() const {
    if (const std::string* q = Env("QEV_CONFIG"); q && !q->empty()) return HostPath(*q);
    if (const std::string* x = Env("XDG_CONFIG_HOME"); x && fs::path(*x).is_absolute())
      return fs::path(*x) / "xas-suite" / "dos.conf";
    const fs::path home = Home();
    return home.empty() ? fs::path() : home / ".config" / "xas-suite" / "dos.conf";
  }

  fs::path HostPath(const std::string& v) const {
    fs::path p;
    if (v == "~" || v.rfind("~/", 0) == 0) p = Home() / v.substr(std::min<std::size_t>(2, v.size()));
    else p = v;
    if (p.is_relative()) p = host_.cwd / p;
    return p.lexically_normal();
  }

  void ReadFile() {
    const fs::path file = ConfigFile();
    if (file.empty()) return;
    std::ifstream in(file);
    if (!in) {
      if (Env("QEV_CONFIG")) c_.warnings.push_back(file.string() + ": cannot be read");
      return;
    }
    const std::vector<std::string> keys = AllKeys();
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const std::string where = file.string() + ":" + std::to_string(n);
      const std::string t = Trim(line);
      if (t.empty() || t[0] == '#' || t[0] == ';') continue;
      const auto eq = t.find('=');
      if (eq == std::string::npos) {
        c_.warnings.push_back(where + ": not a KEY = value line");
        continue;
      }
      const std::string key = Upper(Trim(t.substr(0, eq)));
      std::string value = Trim(t.substr(eq + 1));
      if (!value.empty() && value.front() == '"') {
        const auto close = value.find('"', 1);
        value = close == std::string::npos ? value.substr(1) : value.substr(1, close - 1);
      } else if (!value.empty() && value.front() == '#') {
        value.clear();
      } else {
        // A "#" after a blank starts a comment.
        for (std::size_t i = 1; i < value.size(); ++i) {
          if (value[i] == '#' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
            value = Trim(value.substr(0, i));
            break;
          }
        }
      }
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        c_.warnings.push_back(where + ": unknown setting " + key);
        continue;
      }
      file_values_[key] = {value, where};
    }
  }

  void Apply(const std::string& key, const std::string& v, const std::string& where) {
    if (key.rfind("DRIVE_", 0) == 0) {
      const int d = key[6] - 'A';
      c_.drives[d] = v.empty() ? fs::path() : HostPath(v);
      if (d == 0) c_.create_drive_a = false;
    } else if (key.rfind("DIR_", 0) == 0) {
      const auto sjis = detail::Utf8ToSjis(v);
      auto parsed = sjis ? detail::ParseName(*sjis, false) : Result<detail::ParsedName>(Error::kBadFileName);
      if (!v.empty() && (!parsed || parsed->drive != 0)) {
        c_.warnings.push_back(where + ": " + v + " is no DOS directory; the root is used");
        return;
      }
      c_.dirs[key[4] - 'A'] = v.empty() ? std::string() : *sjis;
    } else if (key == "CURRENT_DRIVE") {
      if ((v.size() == 1 || (v.size() == 2 && v[1] == ':')) && IsLetter(v[0])) {
        c_.current_drive = static_cast<char>(v[0] & ~0x20);
      } else {
        c_.warnings.push_back(where + ": " + v + " is no drive letter");
      }
    } else if (key == "PRINTER") {
      c_.printer = v.empty() || v[0] == '|' ? v : HostPath(v).string();
    } else if (key == "PARMETER") {
      c_.parmeter = v.empty() ? fs::path() : HostPath(v);
    } else {
      if (v.empty()) {
        c_.env.erase(key);
        return;
      }
      const auto sjis = detail::Utf8ToSjis(v);
      if (!sjis) {
        c_.warnings.push_back(where + ": the value of " + key + " has characters outside Shift-JIS; ignored");
        return;
      }
      if (IsPathVariable(key) && !IsDosPathValue(*sjis)) {
        c_.warnings.push_back(where + ": " + key + "=" + v + " is no DOS path (such as C:\\DATA); ignored");
        return;
      }
      c_.env[key] = *sjis;
    }
  }

  const HostContext& host_;
  Config c_;
  std::map<std::string, std::pair<std::string, std::string>> file_values_;  // key -> value, where
};

}  // namespace

HostContext HostContext::FromProcess() {
  HostContext h;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view kv = *e;
    const auto eq = kv.find('=');
    if (eq != std::string_view::npos) h.env.emplace(std::string(kv.substr(0, eq)), std::string(kv.substr(eq + 1)));
  }
  std::error_code ec;
  h.cwd = fs::current_path(ec);
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) h.exe_dir = exe.parent_path();
  return h;
}

Config LoadConfig(const HostContext& host) { return Loader(host).Run(); }

Config LoadConfig() { return LoadConfig(HostContext::FromProcess()); }

bool IsDosPathValue(std::string_view v) {
  if (v.empty() || v.find('/') != std::string_view::npos) return false;
  if (v[0] == '\\') return true;
  if (!IsLetter(v[0])) return false;
  return v.size() == 1 || v[1] == ':';
}

}  // namespace dos
