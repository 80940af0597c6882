// Creates the folders leading to a path, relative to the current folder.
#pragma once

// A leading '/' is dropped; then every prefix that ends at a '/' is created
// as a folder (existing ones are kept). False when one cannot be made.
bool createParentFolders(const char* path);
