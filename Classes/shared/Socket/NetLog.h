// Where the network framework writes its diagnostics: the game log. Kept
// behind one function so the framework does not depend on how the shell
// writes its log, and so tests can watch the lines.
#pragma once

using NetLogSink = void (*)(const char* text);

void netLog(const char* text);
// Replaces where lines go; null restores the default. Returns the previous sink.
NetLogSink setNetLogSink(NetLogSink sink);
