#pragma once
// Fixed key pairs for the league's tests: board n's key is made from a seed of n's, so
// a test can sign as any board, or as a board with a key that is not its own.
#include <string>

#include "league/league_keys.h"

namespace tarm::test {

inline std::string keyFileOf(int n) {
    PublicKey seed{};
    seed.fill(static_cast<uint8_t>(n));
    return "TARMACADE LEAGUE KEY 1\nseed " + keyText(seed) + "\n";
}

inline BoardKey boardKey(int n) { return *BoardKey::fromFile(keyFileOf(n)); }

inline PublicKey publicKeyOf(int n) { return boardKey(n).publicKey(); }

}  // namespace tarm::test
