#pragma once

// Earlier versions credited a grouped charge's orders first to last and left what the group was
// paid beyond its sum, the change its customer is owed, on its last order, a refund where that
// was one: the refund's send then paid the change out as a refund larger than itself, which the
// closing counted as such. This version leaves that change on the group's last sale, each order
// crediting what it owes, so that it is paid out and counted as change given back. A database an
// earlier version left so is laid out as this version would have left it when the program
// starts.
namespace modTessivane {

/// Moves, in one transaction, the change that an earlier version left on a queued refund, the
/// last order of a grouped charge paid beyond its sum, onto the group's last sale still queued;
/// or, every sale of the group gone, onto an order of the program's own that carries it as the
/// change given back on the group's charge. The refund keeps what it owes, and the incidents
/// that told of the change name the order that now pays it out. Throws DatabaseError.
void placeEarlierGroupChange();

}  // namespace modTessivane
