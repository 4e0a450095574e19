/*
 * Works out the lists' column widths from each column's need, where a missing need counts as 0.
 * When the texts fit, shareOrCutTexts uses shareWidth, which shares the spare width evenly. When
 * they do not, it uses cutTextsBesideFigures, which lays out the figure columns whole and passes
 * what is left to cutAlike; cutAlike finds a level common to the columns through fillToLevel's
 * search. fitToNeeds instead corrects a designed set of widths, and charactersBeforeEllipsis
 * measures how much of a cut text fits.
 */
#include "monitor/foundation/ColumnShares.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace monitor {

namespace {

// Callers divide only while columns > 0; a negative remainder, left when settled needs passed the
// width, gives 0.
int equalShare(int width, int columns) {
  return std::max(0, static_cast<int>(std::nearbyint(static_cast<double>(width) / columns)));
}

int needOf(const std::vector<int>& needs, std::size_t column) { return column < needs.size() ? needs[column] : 0; }

// Each column between its least and its most: the level they share, the widest of those whose
// total is within `width`, and a unit more for the first columns that can take one, so that
// together they take `width` exactly (as much as their most allows).
std::vector<int> fillToLevel(int width, const std::vector<int>& least, const std::vector<int>& most) {
  // Every column at `level`, raised to its least or lowered to its most.
  const auto atLevel = [&](int level) {
    std::vector<int> widths(most.size());
    for (std::size_t column = 0; column < most.size(); ++column) {
      widths[column] = std::clamp(level, least[column], most[column]);
    }
    return widths;
  };
  const auto total = [](const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); };
  // Binary search for the highest level whose clamped total still fits, the total rising with the
  // level; with most {10, 30}, least {0, 0} and width 25, level 15 totals 25 and 16 totals 26, so
  // low ends at 15.
  int low = 0;
  int high = most.empty() ? 0 : *std::max_element(most.begin(), most.end());
  while (low < high) {
    const int level = low + (high - low + 1) / 2;
    if (total(atLevel(level)) <= width) {
      low = level;
    } else {
      high = level - 1;
    }
  }
  std::vector<int> widths = atLevel(low);
  // Since one level more overshoots, this is less than the number of columns at `low` still below
  // their most, so each gets at most one unit.
  int left = width - total(widths);
  for (std::size_t column = 0; column < widths.size() && left > 0; ++column) {
    if (widths[column] == low && low < most[column]) {
      ++widths[column];
      --left;
    }
  }
  return widths;
}

}  // namespace

std::vector<int> shareWidth(int width, const std::vector<int>& needs, const std::vector<bool>& shown) {
  std::vector<int> widths(shown.size(), 0);
  std::vector<bool> sharing = shown;
  int left = width;
  int columns = static_cast<int>(std::count(sharing.begin(), sharing.end(), true));
  // Each round settles the columns whose text takes more than the share of those still sharing;
  // what they take lowers the others' share, so the next round may settle more.
  while (columns > 0) {
    // With width 100 and needs {50, 10, 10}, the share 33 settles column 0 at 50, then the
    // remaining 50 gives the two others 25 each.
    const int share = equalShare(left, columns);
    bool settled = false;
    for (std::size_t column = 0; column < shown.size(); ++column) {
      if (!sharing[column] || needOf(needs, column) <= share) continue;
      widths[column] = needOf(needs, column);
      sharing[column] = false;
      left -= needOf(needs, column);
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

std::vector<int> cutAlike(int width, const std::vector<int>& needs, const std::vector<int>& floors,
                          const std::vector<bool>& shown) {
  std::vector<std::size_t> cut;
  std::vector<int> floorOf;
  std::vector<int> needOfCut;
  for (std::size_t column = 0; column < shown.size(); ++column) {
    if (!shown[column]) continue;
    cut.push_back(column);
    needOfCut.push_back(needOf(needs, column));
    // A floor above its need is lowered to the need.
    floorOf.push_back(std::min(needOf(floors, column), needOf(needs, column)));
  }
  const int room = std::max(0, width);
  // While the floors fit, each column lies between floor and need; otherwise the floors themselves
  // are cut from 0, so the total never passes `room`.
  const bool floorsFit = std::accumulate(floorOf.begin(), floorOf.end(), 0) <= room;
  const std::vector<int> fitted = floorsFit ? fillToLevel(room, floorOf, needOfCut)
                                            : fillToLevel(room, std::vector<int>(cut.size(), 0), floorOf);
  std::vector<int> widths(shown.size(), 0);
  for (std::size_t index = 0; index < cut.size(); ++index) widths[cut[index]] = fitted[index];
  return widths;
}

std::vector<int> cutTextsBesideFigures(int width, const ColumnNeeds& needs, std::vector<bool> shown,
                                       const std::vector<int>& figures) {
  std::vector<int> figureWidths(shown.size(), 0);
  for (const int figure : figures) {
    const auto column = static_cast<std::size_t>(figure);
    if (column >= shown.size() || !shown[column]) continue;
    // A figure is kept only whole: once its texts outgrow what is left, it gets no width of its
    // own.
    if (needOf(needs.texts, column) <= width) {
      figureWidths[column] = needOf(needs.texts, column);
      width -= figureWidths[column];
    }
    // Either way it leaves the set cutAlike shares, which gives it 0 before its kept width is
    // added back below.
    shown[column] = false;
  }
  std::vector<int> widths = cutAlike(width, needs.texts, needs.headings, shown);
  for (const int figure : figures) {
    const auto column = static_cast<std::size_t>(figure);
    if (column < widths.size()) widths[column] += figureWidths[column];
  }
  return widths;
}

std::vector<int> shareOrCutTexts(int width, const ColumnNeeds& needs, const std::vector<bool>& shown,
                                 const std::vector<int>& figures) {
  int texts = 0;
  for (std::size_t column = 0; column < shown.size(); ++column) {
    if (shown[column]) texts += needOf(needs.texts, column);
  }
  return texts <= width ? shareWidth(width, needs.texts, shown) : cutTextsBesideFigures(width, needs, shown, figures);
}

int charactersBeforeEllipsis(const std::vector<int>& extents, int ellipsis, int room) {
  // Needs `extents` not decreasing; with extents {5, 11, 18}, ellipsis 6 and room 20, the bound 14
  // admits 2 characters.
  return static_cast<int>(std::upper_bound(extents.begin(), extents.end(), room - ellipsis) - extents.begin());
}

std::vector<int> fitToNeeds(std::vector<int> design, const std::vector<int>& needs) {
  int lacking = 0;
  std::vector<std::size_t> roomy;
  for (std::size_t column = 0; column < design.size(); ++column) {
    const int need = needOf(needs, column);
    // A column designed 0 or less stays hidden and gives nothing.
    if (design[column] <= 0) continue;
    if (design[column] < need) {
      lacking += need - design[column];
      design[column] = need;
    } else if (design[column] > need) {
      roomy.push_back(column);
    }
  }
  const auto room = [&](std::size_t column) { return design[column] - needOf(needs, column); };
  // The narrowest room first: a column that cannot give its part of what is left gives all it
  // has, and the ones after it share the rest.
  std::stable_sort(roomy.begin(), roomy.end(), [&](std::size_t a, std::size_t b) { return room(a) < room(b); });
  for (std::size_t given = 0; given < roomy.size() && lacking > 0; ++given) {
    const int columnsLeft = static_cast<int>(roomy.size() - given);
    // The rounded-up even part among the roomy columns left, capped by this one's room: lacking 10
    // with rooms {2, 20, 20} takes 2, then 4 and 4.
    const int part = std::min(room(roomy[given]), (lacking + columnsLeft - 1) / columnsLeft);
    design[roomy[given]] -= part;
    lacking -= part;
  }
  return design;
}

}  // namespace monitor
