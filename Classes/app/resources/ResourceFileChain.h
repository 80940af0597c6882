// The resource file chain: what every whole-file read of a resource goes
// through after the raw read. Decryption comes first and is decided by the
// sign; decompression comes second and is decided by the magic, so a file may
// be encrypted, compressed, or a compressed container inside an encrypted
// file. A compressed container whose content begins with the sign is not
// decrypted again.
#pragma once

#include <string_view>

#include "ResourceData.h"
#include "ResourceDecryption.h"

// Runs both steps on `data`. Returns why a marked file was refused (its data
// is then empty), or null. Keeps no state, so any thread may call it.
const char* runResourceFileChain(ResourceData& data, std::string_view sign = kResourceSign,
                                 const ResourceKey& key = resourceKey());

// Makes the chain the data hook of the engine's file utilities, so every
// getFileData result arrives decrypted and decompressed. Called once at
// start-up, before any resource is read. A refused file is reported with one
// game-log line and read as no data.
void installResourceDecryption();
