// The data rows of a FEFF path file read for the tests, independently of
// the programs' reader.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The data rows of a FEFF path file as written: k, real[2*phc], mag[feff],
// phase[feff] (the three columns after them are not needed).
struct FeffRows {
  std::vector<double> k, phc, mag, pha;
};

inline FeffRows ReadFeffRows(const std::filesystem::path& p, std::size_t most = 1000) {
  std::ifstream in(p);
  FeffRows r;
  bool data = false;
  for (std::string line; std::getline(in, line);) {
    if (!data) {
      data = line.find("real[2*phc]") != std::string::npos;
      continue;
    }
    std::istringstream s(line);
    double v[7];
    int n = 0;
    while (n < 7 && (s >> v[n])) ++n;
    if (n < 4 || r.k.size() == most) break;
    r.k.push_back(v[0]);
    r.phc.push_back(v[1]);
    r.mag.push_back(v[2]);
    r.pha.push_back(v[3]);
  }
  return r;
}

}  // namespace testsupport
