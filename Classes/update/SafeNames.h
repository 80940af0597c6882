// Names from the network (manifest module names, "depends" lists, the paths
// of a module's file list) become paths under the working and update
// folders, so they are accepted only when they stay inside their folder.
#pragma once

#include <string>

// A relative path: not empty, no leading '/', no '\\', no NUL, no ':' drive
// form, and no "." or ".." component. Empty components ("a//b") are refused.
bool isSafeRelativePath(const std::string& path);

// A module name: a safe relative path of exactly one component.
bool isSafeModuleName(const std::string& name);
