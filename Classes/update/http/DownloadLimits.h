// How much of a download the file list allows. The server's bytes are only
// claims: a download, and the file stored from it, may not grow past what the
// module's version file listed for it, so memory, disk and the game log
// follow the list and never the server.
#pragma once

#include <cstddef>

#include "OutsideLogText.h"

struct FileFetchOrder;

// A version file is fetched before anything lists it, so it has a fixed
// bound: a list of many thousands of files is a few MB.
constexpr unsigned long long kVersionFileMaxBytes = 16ULL << 20;

// What a zip archive adds around the one file it carries: its headers and
// names, and the few bytes deflate adds per block of data it cannot shrink.
constexpr unsigned long long kArchiveOverheadBytes = 1ULL << 20;
constexpr unsigned long long kArchiveOverheadDivisor = 256;

// The most the order's file may hold once stored (inflated): its listed
// size, or the fixed bound of a version file.
unsigned long long storedFormLimit(const FileFetchOrder& order);

// The most the order's HTTP body may bring: the stored form's bound plus
// what an archive around it adds.
unsigned long long downloadLimit(const FileFetchOrder& order);

// The most of a response body or its headers a failed download keeps for the
// game log: what the log's prefix of any text from outside needs to end on a
// whole character.
constexpr size_t kLoggedResponseBytes = kKeptOutsideTextBytes;
