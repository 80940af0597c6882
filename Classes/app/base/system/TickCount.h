// The program's millisecond clock: monotonic, high resolution, with a
// fractional part. Only differences are meaningful (frame statistics, the
// time budgets of result and packet delivery).
#pragma once

double getTickCount();
