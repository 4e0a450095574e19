#pragma once

#include <utility>

// The windows and machine the foundation calls through (message box, login, main window,
// registers window) belong to libraries above it; each installs itself here when it exists,
// and tests install doubles.

template <class Service>
Service*& installedServiceSlot() {
  static Service* slot = nullptr;
  return slot;
}

/// Makes `service` the program's one `Service` (nullptr: none) and returns the one before.
template <class Service>
Service* installService(Service* service) {
  return std::exchange(installedServiceSlot<Service>(), service);
}

/// The installed `Service`, or nullptr.
template <class Service>
Service* installedService() {
  return installedServiceSlot<Service>();
}
