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
