// ensureCurlGlobalInit; see CurlGlobal.h. Never cleaned up: handles of
// detached workers may outlive every owner until the process ends.
#include "CurlGlobal.h"

#include <curl/curl.h>

#include <mutex>

void ensureCurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
