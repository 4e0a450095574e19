#pragma once

#include <vector>

namespace monitor {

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

/// Widens each column of a designed set to its need (0 where `needs` is short), taking what that
/// adds from the columns designed wider than their needs, alike, none below its need: the
/// columns keep the designed total while those have room enough, and take more by what they
/// lack. A column designed 0 stays hidden.
std::vector<int> fitToNeeds(std::vector<int> design, const std::vector<int>& needs);

}  // namespace monitor
