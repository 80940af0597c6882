// The receive half of the packet cipher over a whole packet body in one
// pass. The XOR stage and the byte substitution are fused word by word: the
// key of each word comes from the enciphered word before it, so no word
// waits for the one before it to be deciphered, and each byte is substituted
// as soon as its word is free of the key. Nothing beyond the body is written
// (the pad bytes the sender did not transmit are rebuilt in a register), so
// a packet can be deciphered where it lies in the receive buffer.
//
// Two forms give identical bytes: a branch-free scalar form, and a form over
// 64-byte vectors with byte permutes for the substitution table, used only
// when the processor has them (checked once at run time).
#pragma once

#include <cstdint>

// Deciphers count body bytes (everything behind the first four bytes of a
// packet) in place, advancing the receive key and index; returns the 8-bit
// sum of the plain bytes.
uint8_t decipherPacketBody(uint8_t* body, uint32_t count, uint32_t& key, uint8_t& index);

// The two forms, for tests that hold them against each other.
uint8_t decipherPacketBodyScalar(uint8_t* body, uint32_t count, uint32_t& key, uint8_t& index);
// False (and nothing done) when the processor lacks the vector form.
bool decipherPacketBodyVector(uint8_t* body, uint32_t count, uint32_t& key, uint8_t& index, uint8_t& sum);
