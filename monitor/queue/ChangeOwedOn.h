#pragma once

#include <cstdint>
#include <string>

// What the customer's money that a queued order owes change on was for: the order's own sale or
// refund, a grouped charge's net, a manual charge's amount, or nothing (change given that kept the
// note, a sale cancelled once paid). The box ahead of the change's payout tells it beside what the
// customer paid for it, so that its figures add up to the change the machine pays.
namespace modTessivane {

struct ChangeOwedOn {
  enum class Kind {
    Sale,           // the order's own sale: the order's credit is what its customer paid on it
    Refund,         // the order's own refund, holding money paid in (an earlier version's group's)
    Group,          // a grouped charge: its call's net and what its customer put into the machine
    ManualCharge,   // the cashier's manual charge: its call's amount and what its customer put in
    ChangeGiven,    // change given that kept what went in: nothing charged
    CancelledSale,  // a sale cancelled once its customer paid part of it: nothing charged
    Unknown,        // an order whose figures nothing read tells (an earlier version's carrier)
  };

  Kind kind = Kind::Unknown;
  std::string name;         // a grouped charge's orders, as its row joins them
  std::int64_t amount = 0;  // what it charged of the customer's money: a refund's own amount, a group's net
  std::int64_t paid = 0;    // what the customer paid for it: an order's credit, or what a call took in
  std::int64_t cancelled = 0;  // what of it was cancelled since (an earlier version's group), owed back
};

/// What the change the queued order `idQZ` owes was owed on: a group's by the grouped charge
/// whose row first told of the change, a cashier's call by the journal's call that booked that
/// row, a cancelled sale by what its carrier owes and has paid out since. Throws DatabaseError.
ChangeOwedOn changeOwedOn(std::int32_t idQZ);

/// The lines of the box ahead of the payout of the change `owed` that say what the customer's money
/// was for and what they paid for it (and what the machine already gave them back, where it did):
/// that, less the change, is what was charged. Each line ends with a line break; none for Unknown.
std::string changeOwedOnLines(const ChangeOwedOn& on, std::int64_t owed);

}  // namespace modTessivane
