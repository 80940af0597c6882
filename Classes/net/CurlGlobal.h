// libcurl's process-wide initialisation. It is not thread-safe, so it runs
// once, on the main thread, before the first request or download creates a
// handle there; worker threads only ever use handles afterwards.
#pragma once

void ensureCurlGlobalInit();
