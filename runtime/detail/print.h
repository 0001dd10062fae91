// Print zones and TAB columns, shared by the console and the channels.
// Internal.
#pragma once

namespace rt::detail {

inline constexpr int kZoneWidth = 14;

// The first column of the print zone after the one column col (from 1) lies in.
inline int NextZone(int col) { return ((col - 1) / kZoneWidth + 1) * kZoneWidth + 1; }

// The column TAB(n) moves to: at least 1; on a line of width columns (0: no
// width) a larger n counts on from column 1 again.
inline int TabColumn(int n, int width) {
  if (n < 1) return 1;
  if (width > 0 && n > width) return (n - 1) % width + 1;
  return n;
}

}  // namespace rt::detail
