#pragma once

#include <vector>

namespace monitor {

/// How wide each column must be, by column (0 where a list is short): for its heading to read
/// whole, and for its heading and every text of the list to.
struct ColumnNeeds {
  std::vector<int> headings;
  std::vector<int> texts;
  bool operator==(const ColumnNeeds&) const = default;
};

/// Shares `width` alike among the `shown` columns, none narrower than `needs` says its text is.
///
/// Each gets the equal share (to the nearest unit, a half to the even one) unless its need (0
/// where `needs` is short) is more; such a column gets its need and the others share the rest.
/// When the needs alone take more than `width`, each gets its need. A hidden column gets 0.
std::vector<int> shareWidth(int width, const std::vector<int>& needs, const std::vector<bool>& shown);

/// Cuts the shown columns alike to fit `width` where their needs take more (0 where `needs` is
/// short): each is as wide as a level common to all, a column needing less keeping its need and
/// none narrower than its floor (0 where `floors` is short, never more than its need) while the
/// floors fit; when they do not, the floors are cut alike. Where their needs take more than
/// `width`, the shown columns together take all of it (nothing where it is not positive); a
/// hidden column gets 0.
std::vector<int> cutAlike(int width, const std::vector<int>& needs, const std::vector<int>& floors,
                          const std::vector<bool>& shown);

/// The shown columns' widths where their texts take more than `width`: the figures (`figures`,
/// the first first), shown whole or not at all, each take what its texts take while that is left
/// (one without room left is hidden, 0), and the other shown columns are cut alike to what the
/// figures leave (cutAlike, none narrower than its heading while the headings fit). The figures
/// and the other texts never take more than `width` together. A hidden column gets 0.
std::vector<int> cutTextsBesideFigures(int width, const ColumnNeeds& needs, std::vector<bool> shown,
                                       const std::vector<int>& figures);

/// The shown columns' widths for `width`: shared alike, none narrower than its texts
/// (shareWidth), where their texts fit it; else cutTextsBesideFigures.
std::vector<int> shareOrCutTexts(int width, const ColumnNeeds& needs, const std::vector<bool>& shown,
                                 const std::vector<int>& figures);

/// How many of a text's first characters fit `room` beside the ellipsis that marks it cut
/// (`ellipsis` wide), `extents` being the widths of its first 1, 2, 3... characters.
int charactersBeforeEllipsis(const std::vector<int>& extents, int ellipsis, int room);

/// Widens each column of a designed set to its need (0 where `needs` is short), taking what that
/// adds from the columns designed wider than their needs, alike, none below its need: the
/// columns keep the designed total while those have room enough, and take more by what they
/// lack. A column designed 0 stays hidden.
std::vector<int> fitToNeeds(std::vector<int> design, const std::vector<int>& needs);

}  // namespace monitor
