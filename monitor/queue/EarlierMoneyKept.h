#pragma once

// Earlier versions kept, and told nobody of, money a call took beyond what it was for: a manual
// charge the customer paid beyond its amount, change given whose note the machine kept, and what
// a sale had taken when that version cancelled it. This version owes such money to the customer
// the moment its call ends (an order of the program's own pays it out, an incident names that
// order, the cashier is told); a database an earlier version left so is brought to that when the
// program starts.
namespace modTessivane {

/// Owes, in one transaction, what an earlier version's rows show a call kept beyond what it was
/// for and no order pays out: on an order of the program's own, queued for the cashier's Enviar,
/// which the rows that told of the money name. What a group's cancelled sales had taken goes
/// onto the order that already carries the group's change, if one does, so that one payout gives
/// the customer back all the group owes them. Each such order is then told to the cashier, once.
/// The file keeps that this was done (an earlier version's rows were all written before this
/// version first opened it), so later starts read nothing for it. Throws DatabaseError, owing
/// nothing.
void oweEarlierMoneyKept();

}  // namespace modTessivane
