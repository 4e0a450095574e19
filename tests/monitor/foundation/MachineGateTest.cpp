/*
 * Tests MachineGate. enter() hands out a Pass that holds the gate until the Pass is destroyed or
 * moved from. It hands out an empty Pass while the gate is held. whenFree runs its action at once
 * on a free gate, or once, at the next release, on a busy one.
 */
#include "monitor/foundation/MachineGate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

TEST(MachineGateTest, OneOperationAtATimeAndTheGateFreeAgainOnEveryWayOut) {
  MachineGate gate;
  {
    const MachineGate::Pass first = gate.enter();
    ASSERT_TRUE(first);
    EXPECT_TRUE(gate.busy());
    // The refused Pass is a temporary, and its destruction must not free the gate that first still
    // holds.
    EXPECT_FALSE(gate.enter()) << "a second operation is turned away";
  }
  EXPECT_FALSE(gate.busy());
  try {
    const MachineGate::Pass failing = gate.enter();
    // Unwinding destroys failing, and that alone frees the gate.
    throw std::runtime_error("the operation failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(gate.busy()) << "a failure lets go too";
  MachineGate::Pass outer = gate.enter();
  MachineGate::Pass handedOn(std::move(outer));
  // The moved-from Pass is empty; only handedOn frees the gate when it goes.
  EXPECT_FALSE(outer);
  EXPECT_TRUE(handedOn);
}

TEST(MachineGateTest, WhatWaitsForTheGateRunsOnceItsHolderLetsGo) {
  MachineGate gate;
  std::string ran;
  gate.whenFree([&] { ran += "at once;"; });
  {
    const MachineGate::Pass holder = gate.enter();
    // Queued while holder keeps the gate, so it runs only when holder's scope ends.
    gate.whenFree([&] { ran += "after;"; });
    EXPECT_EQ(ran, "at once;");
  }
  EXPECT_EQ(ran, "at once;after;");
  { const MachineGate::Pass again = gate.enter(); }
  // The action is dropped after running, so a later release does not repeat it.
  EXPECT_EQ(ran, "at once;after;") << "run once";
}
