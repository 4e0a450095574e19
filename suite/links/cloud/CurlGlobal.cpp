#include "suite/links/cloud/CurlGlobal.h"

#include <curl/curl.h>

bool initCurlOnce() {
  // A function-local static runs once even when threads race; libcurl is left initialised
  // until the process ends, as its documentation advises for programs that use it often.
  static const bool started = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  return started;
}
