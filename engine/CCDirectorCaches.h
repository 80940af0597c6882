// The engine caches the director empties at shutdown (steps 13 to 23 of its
// purge) and on purgeCachedData. Internal to the director.
#pragma once

namespace cocos2d {

// Purges the caches in shutdown order, reporting steps 13..23 before each.
void purgeDirectorCaches(void (*reportStep)(int step));

// Drops what can be rebuilt (unused textures, resolved paths).
void purgeSharedCaches();

// The matrix push and pop around a drawn scene.
void pushDirectorMatrix();
void popDirectorMatrix();

}  // namespace cocos2d
