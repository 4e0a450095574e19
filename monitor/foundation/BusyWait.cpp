/*
 * Sets the open connection's busy timeout for this object's life; the destructor puts back the
 * saved one.
 */
#include "monitor/foundation/BusyWait.h"

#include "monitor/foundation/DatabaseConnection.h"

namespace modQZ {

BusyWait::BusyWait(std::chrono::milliseconds wait) {
  Database& connection = ConexionBD();
  if (!connection.isOpen()) return;
  before_ = connection.busyTimeout();
  connection.setBusyTimeout(wait);
}

BusyWait::~BusyWait() {
  if (before_) ConexionBD().setBusyTimeout(*before_);
}

}  // namespace modQZ
