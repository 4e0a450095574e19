#pragma once

#include <vector>

namespace monitor {

/// Shares `width` alike among the `shown` columns, none narrower than `needs` says its text is.
///
/// Each gets the equal share (to the nearest unit, a half to the even one) unless its need (0
/// where `needs` is short) is more; such a column gets its need and the others share the rest.
/// When the needs alone take more than `width`, each gets its need. A hidden column gets 0.
std::vector<int> shareWidth(int width, const std::vector<int>& needs, const std::vector<bool>& shown);

/// Widens each column of a designed set to its need (0 where `needs` is short), taking what that
/// adds from the columns designed wider than their needs, alike, none below its need: the
/// columns keep the designed total while those have room enough, and take more by what they
/// lack. A column designed 0 stays hidden.
std::vector<int> fitToNeeds(std::vector<int> design, const std::vector<int>& needs);

}  // namespace monitor
