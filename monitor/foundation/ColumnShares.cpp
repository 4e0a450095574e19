#include "monitor/foundation/ColumnShares.h"

#include <algorithm>
#include <cmath>

namespace monitor {

namespace {

int equalShare(int width, int columns) {
  return std::max(0, static_cast<int>(std::nearbyint(static_cast<double>(width) / columns)));
}

}  // namespace

std::vector<int> shareWidth(int width, const std::vector<int>& needs, const std::vector<bool>& shown) {
  const auto need = [&needs](std::size_t column) { return column < needs.size() ? needs[column] : 0; };
  std::vector<int> widths(shown.size(), 0);
  std::vector<bool> sharing = shown;
  int left = width;
  int columns = static_cast<int>(std::count(sharing.begin(), sharing.end(), true));
  // Each round settles the columns whose text takes more than the share of those still sharing;
  // what they take lowers the others' share, so the next round may settle more.
  while (columns > 0) {
    const int share = equalShare(left, columns);
    bool settled = false;
    for (std::size_t column = 0; column < shown.size(); ++column) {
      if (!sharing[column] || need(column) <= share) continue;
      widths[column] = need(column);
      sharing[column] = false;
      left -= need(column);
      --columns;
      settled = true;
    }
    if (settled) continue;
    for (std::size_t column = 0; column < shown.size(); ++column) {
      if (sharing[column]) widths[column] = share;
    }
    break;
  }
  return widths;
}

}  // namespace monitor
