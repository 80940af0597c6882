// Counts every heap allocation of the benchmark process, so a benchmark can
// report allocations per decision or per playout. Linking this object
// replaces the global operator new.
#pragma once

long allocationCount();
