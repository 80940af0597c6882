// The request to abandon the search in progress.
//
// The worker is stopped when the process exits; a request of millions of
// simulated games must not hold the exit up, so every loop that runs games
// asks this flag between games and ends early once it is raised. What a
// search answers after that is never delivered.
#pragma once

bool aiSearchStopped();
void setAISearchStopped(bool stopped);
