// Archive entry names come from the network. Before one is joined to a target
// folder it must be safe (it cannot leave the folder) and in its normal form,
// so that every spelling of one file ("x.txt", "./x.txt", "a//x.txt") names
// the same target and takes its turn in the order "the last entry wins".
#pragma once

#include <string>

// Whether an archive entry name may be joined to a target folder: not
// absolute (no leading separator, no drive letter) and no ".." component.
bool isSafeEntryName(const std::string& name);

// The name with '/' between components and the "." and empty components
// dropped; a name that ends with a separator (a folder) keeps one trailing
// '/' unless nothing is left. Neither adds a ".." nor a leading separator, so
// a safe name stays safe.
std::string normalisedEntryName(const std::string& name);
