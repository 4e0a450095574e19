#pragma once

class Database;

// Closings that an earlier version made did not record the last machine call they were made
// after, and their counts left out the incidents discarded or archived before them. Which
// period a row's money belongs to follows the order of the machine's calls, so such a database
// is completed once when it is opened: each such closing is placed among the journal's calls by
// its own call, and the money of a discarded incident that no closing counted is counted by the
// next one, marked as the period it moved in (a closing already made stays as it was printed
// and handed over).
namespace modQZ {

/// A closing or a discarded row is still to be placed.
bool earlierClosingsToPlace(Database& database);

/// Places them, inside the caller's transaction. Throws DatabaseError.
void placeEarlierClosings(Database& database);

}  // namespace modQZ
