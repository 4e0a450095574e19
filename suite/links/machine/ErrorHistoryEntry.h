#pragma once

#include <string>

/// One row of the controller's error history: date, time, device, device detail, error code
/// and description, as the controller sends them.
struct ErrorHistoryEntry {
  std::string column1;
  std::string column2;
  std::string column3;
  std::string column4;
  std::string column5;
  std::string column6;
};
