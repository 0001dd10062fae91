// mkxas: the spellings of column labels.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkxas/mkxas.h"

namespace mkxas {

namespace {

// Matching is exact and the sets in this file are in small letters, so callers pass words already
// lowered by Words or Squeezed.
bool In(std::string_view w, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), w) != set.end();
}

// The empty test is needed because all_of holds for an empty range. Without it an empty word would
// count as a number.
bool AllDigits(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

// The words of a label: split at blanks and punctuation and where a small
// letter meets a capital ("EnergyAchieved"), in lower case.  "I_0" gives
// "i0".
std::vector<std::string> Words(std::string_view label) {
  std::vector<std::string> words;
  std::string w;
  // Ends the current word. Nothing is added when w is empty, so a run such as ") (" leaves no
  // empty words behind.
  auto flush = [&] {
    if (!w.empty()) words.push_back(Lower(w));
    w.clear();
  };
  for (std::size_t i = 0; i < label.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(label[i]);
    if (std::isalnum(ch)) {
      // "eV" and "keV" stay one word.
      const bool unit = (ch == 'V' && (w == "e" || w == "ke" || w == "kE"));
      // Only a small letter followed by a capital splits. A digit does not, so "I0_EH1" gives "i0"
      // and "eh1". The case of w still matters here, which is why lowering waits until flush.
      if (!w.empty() && !unit && std::isupper(ch) && std::islower(static_cast<unsigned char>(w.back()))) flush();
      w.push_back(static_cast<char>(ch));
    } else {
      flush();
    }
  }
  // The last word has no separator after it to end it.
  flush();
  // Only a single digit is joined: "I_0" becomes "i0", while "I_32" stays "i", "32". Writing the
  // bound as i + 1 < size keeps it right for an empty list, where size - 1 would wrap.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == "i" && words[i + 1].size() == 1 && std::isdigit(static_cast<unsigned char>(words[i + 1][0]))) {
      words[i] += words[i + 1];
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  return words;
}

// The label without blanks, in lower case: for the ratios ("ln(i0/it)").
std::string Squeezed(std::string_view label) {
  std::string out;
  for (char ch : label)
    if (!std::isspace(static_cast<unsigned char>(ch))) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  return out;
}

bool IsI0(std::string_view w) { return In(w, {"i0", "io", "izero"}); }
// "i1" is taken as the transmitted intensity and "i2", below, as the reference.
bool IsIt(std::string_view w) { return In(w, {"it", "i1", "itrans", "itr", "itransmission"}); }
bool IsIf(std::string_view w) { return In(w, {"if", "iff", "ifluor", "ifl", "ifluo", "ifluorescence"}); }
bool IsIr(std::string_view w) { return In(w, {"iref", "ir", "i2", "irefer", "ireference"}); }

// A ratio of intensities, with or without its logarithm: "ln(i0/it)",
// "log(i0/i1)", "-ln(it/i0)", "if/i0", "log(it/ir)".
Quantity Ratio(std::string_view label) {
  std::string s = Squeezed(label);
  if (s.find('/') == std::string::npos) return Quantity::kOther;
  bool minus = false, log = false;
  if (!s.empty() && s[0] == '-') minus = true, s.erase(0, 1);
  // "log10" has to come before "log". Otherwise "log10(i0/it)" would lose only "log", and the "10"
  // left in front would keep the brackets from being removed.
  for (std::string_view f : {"ln", "log10", "log"})
    if (s.rfind(f, 0) == 0) {
      log = true;
      s.erase(0, f.size());
      break;
    }
  // One character cannot be both brackets, so s has at least two here and size() - 2 cannot wrap.
  if (!s.empty() && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
  const std::size_t slash = s.find('/');
  if (slash == std::string::npos || s.find('/', slash + 1) != std::string::npos) return Quantity::kOther;
  const std::string top = s.substr(0, slash), bottom = s.substr(slash + 1);
  // Sign and order must agree. "-ln(it/i0)" leaves minus and log set with top "it" and bottom
  // "i0", which is transmission. "ln(it/i0)" without the minus matches none of these and gives
  // kOther.
  if (log && !minus && IsI0(top) && IsIt(bottom)) return Quantity::kMuTrans;
  if (log && minus && IsIt(top) && IsI0(bottom)) return Quantity::kMuTrans;
  if (log && !minus && IsIt(top) && IsIr(bottom)) return Quantity::kMuRefer;
  if (!log && !minus && IsIf(top) && IsI0(bottom)) return Quantity::kMuFluor;
  return Quantity::kOther;
}

}  // namespace

// Ratios are tried on the whole label first, since Words would break "ln(i0/it)" at its
// punctuation. After that, number prefixes and suffixes are dropped, and the remaining words are
// compared with the energy names, then with the other quantities.
Spelling Recognise(std::string_view label) {
  Spelling sp;
  if (const Quantity r = Ratio(label); r != Quantity::kOther) {
    sp.what = r;
    return sp;
  }
  std::vector<std::string> w = Words(label);
  // A number before ("1_Energy"), and after: a number ("I0_32"), a unit
  // ("energy eV", "(keV)") or a qualifier ("Mono Energy (alt)").
  if (w.size() > 1 && AllDigits(w.front())) w.erase(w.begin());
  auto core = [](const std::string& x) { return IsI0(x) || IsIt(x) || IsIf(x) || IsIr(x); };
  auto has_digit = [](const std::string& x) {
    return std::any_of(x.begin(), x.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
  };
  // Works from the end and always leaves one word. "I0_KEITHLEY1_c4" loses "c4", then "keithley1",
  // and ends as "i0". The reference last is invalid after pop_back, so it must not be used beyond
  // that.
  while (w.size() > 1) {
    const std::string& last = w.back();
    if (last == "kev") {
      sp.kev = true;
    } else if (last == "ev") {
      sp.ev = true;
    } else if (!(has_digit(last) && !core(last)) && !In(last, {"alt", "na", "counts", "cts", "au"})) {
      // Numbered suffixes go ("_32", "_EH1", "_KEITHLEY1_c4"), not an
      // intensity's own name ("XMAP4:DT Corr I0").
      break;
    }
    w.pop_back();
  }
  // A label of blanks or punctuation alone has no words, and the code below reads e.front() and
  // w[0].
  if (w.empty()) return sp;
  std::string joined;
  for (const std::string& x : w) joined += (joined.empty() ? "" : " ") + x;

  // The energy: plain, or achieved (rank 0) or requested (rank 2).
  std::vector<std::string> e = w;
  // "Mono Energy" becomes plain "energy", rank 1. The prefix is dropped from the copy e only, so
  // the later comparisons still see all of w.
  if (e.size() > 1 && In(e.front(), {"mono", "photon"}) && In(e[1], {"energy", "e"})) e.erase(e.begin());
  auto is_energy = [](std::string_view x) { return In(x, {"energy", "e", "monoenergy", "mononrg", "energyev"}); };
  auto achieved = [](std::string_view x) {
    return In(x, {"achieved", "readback", "rbv", "fbk", "feedback", "actual", "encoder", "enc", "measured", "read"});
  };
  auto requested = [](std::string_view x) { return In(x, {"requested", "req", "setpoint", "set", "sp", "demand", "target"}); };
  if (e.size() == 1 && is_energy(e[0])) {
    sp.what = Quantity::kEnergy;
    sp.rank = 1;
    return sp;
  }
  // Either order is accepted: "Energy Requested" and "requested energy" both get rank 2.
  if (e.size() == 2 && (is_energy(e[0]) || is_energy(e[1]))) {
    const std::string& q = is_energy(e[0]) ? e[1] : e[0];
    if (achieved(q) || requested(q)) {
      sp.what = Quantity::kEnergy;
      sp.rank = achieved(q) ? 0 : 2;
      return sp;
    }
  }
  // An energy of another name ("ZapEnergy", "eBraggEnergy"), not that of
  // the ring, the undulator or the edge: rank 3, taken only when its values
  // ascend.
  if (e.size() >= 2 && e.size() <= 3 && e.back() == "energy" &&
      std::none_of(e.begin(), e.end() - 1, [&](const std::string& x) {
        return In(x, {"ring", "undulator", "und", "id", "gap", "edge", "beam", "electron", "storage", "photon"});
      })) {
    sp.what = Quantity::kEnergy;
    sp.rank = 3;
    return sp;
  }
  // Units read from the suffix are kept for an energy only. Every energy case has returned by now.
  sp.ev = sp.kev = false;

  // The absorption.
  if (In(joined, {"mu", "xmu", "mu e", "xmu e"})) {
    sp.what = Quantity::kMu;
  } else if (In(joined, {"mutrans", "mu trans", "xmu trans", "xmutrans", "mut", "mu t", "mu transmission",
                         "xmu transmission"})) {
    sp.what = Quantity::kMuTrans;
  } else if (In(joined, {"mufluor", "mu fluor", "xmu fluor", "xmufluor", "muf", "mu f", "mufluo", "mu fluo",
                         "mu fluorescence", "xmu fluorescence"})) {
    sp.what = Quantity::kMuFluor;
  } else if (In(joined, {"murefer", "mu refer", "muref", "mu ref", "xmu ref", "xmuref", "mur", "mu r",
                         "mu reference", "xmu refer"})) {
    sp.what = Quantity::kMuRefer;
  } else if (w.size() == 1 && IsI0(w[0])) {
    // The intensity must be the only word left. "XMAP4:DT Corr I0" keeps four words and is not
    // taken as I0.
    sp.what = Quantity::kI0;
  } else if (w.size() == 1 && IsIt(w[0])) {
    sp.what = Quantity::kITrans;
  } else if (w.size() == 1 && IsIf(w[0])) {
    sp.what = Quantity::kIFluor;
  } else if (w.size() == 1 && IsIr(w[0])) {
    sp.what = Quantity::kIRefer;
  } else if (In(joined, {"time", "sec", "secs", "seconds", "count time", "counttime", "scaler count time",
                         "scaler preset time", "preset time", "real time clock", "clock", "tscaler", "epoch",
                         "integration time", "int time", "inttime", "measurement time", "dwell", "dwell time",
                         "elapsed", "elapsed time", "time s", "time sec", "htime"})) {
    sp.what = Quantity::kTime;
  } else if (In(joined, {"index", "idx", "point", "points", "pt", "pts", "num", "number", "event id", "event",
                         "scan point", "point number"})) {
    sp.what = Quantity::kIndex;
  }
  return sp;
}

}  // namespace mkxas
