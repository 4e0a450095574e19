#pragma once

/// Initialises libcurl for the whole process the first time it is called (thread-safe);
/// every libcurl user calls it before making a handle. False when libcurl could not start.
bool initCurlOnce();
