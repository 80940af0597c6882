// The resource file chain; see ResourceFileChain.h.
#include "ResourceFileChain.h"

#include "ResourceDecompression.h"

// Decrypts, then decompresses in place; a damaged compressed image is not reported, since only
// decryption can refuse a file.
const char* runResourceFileChain(ResourceData& data, std::string_view sign, const ResourceKey& key) {
  const DecryptionResult decrypted = decryptFileData(data, sign, key);
  if (decrypted.step == DecryptionStep::Refused) return decrypted.refusal;
  decompressFileData(data);
  return nullptr;
}
