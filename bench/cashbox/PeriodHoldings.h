#pragma once

class Database;
struct ShopSize;

// What each closing and the open period of the bench's database hold, read by the program's
// own lists, so a reader sees what the timings were taken over; and the check that each holds
// the trade written into it (a database whose periods the program would not find its rows in
// times nothing worth knowing).

/// Prints what the periods hold, closings alike in one line; true when every closing counts
/// the rows of its day and the open period only its own. Throws DatabaseError.
bool showPeriodHoldings(Database& database, const ShopSize& size);
