// How many redirects one HTTP transfer of the program follows: enough for a
// server that moved its files, while a redirect loop ends at once as a
// failed transfer with libcurl's text for it, instead of asking again and
// again for as long as the server answers.
#pragma once

#include <curl/curl.h>

constexpr long kMostRedirectsFollowed = 10;

// Lets the handle follow redirects, at most kMostRedirectsFollowed of them.
inline void followBoundedRedirects(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMostRedirectsFollowed);
}
