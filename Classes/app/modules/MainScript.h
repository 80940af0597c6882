// Running a module's first script, plaza/main. Its errors are reported the
// way the engine reports every script error (to the scripts' global
// __G__TRACKBACK__ when they define one, else to the engine log); the caller
// also learns whether the script ran and, when not, its error text, so a run
// that nobody watches can say why its start failed.
#pragma once

#include <string>

// The file the module's first script is read from.
constexpr char kMainScriptFile[] = "plaza/main.lua";

// How the first script went: ran to its end, or the error that stopped it
// while it was found, parsed or run (the error value as text).
struct MainScriptOutcome {
    bool ran = false;
    std::string error;
};

// Has the script engine require "plaza/main". Without a script engine the
// script did not run and the error says so.
MainScriptOutcome runMainScript();

// The same for a module switched to, whose folder (as the search paths name
// it, ending with '/') must hold its first script: when the file search
// finds "plaza/main.lua" anywhere else (the start module's at the resource
// root), the script is not run and the script engine reports "module
// 'plaza/main' not found:" with the folder looked in, as a failed require.
MainScriptOutcome runModuleMainScript(const std::string& moduleFolder);
