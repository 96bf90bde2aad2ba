// The league's fuzz targets sign and check with fixed key pairs: board n's is made from
// a seed of n's, as the committed corpus was (league FUZZ, boards 1 to 4, hub 1).
#pragma once
#include <map>
#include <string>

#include "league/league_keys.h"

namespace tarm::fuzz {

inline BoardKey fuzzKey(int n) {
    PublicKey seed{};
    seed.fill(static_cast<uint8_t>(n));
    return *BoardKey::fromFile("TARMACADE LEAGUE KEY 1\nseed " + keyText(seed) + "\n");
}

inline const std::map<int, PublicKey>& fuzzSenders() {
    static const std::map<int, PublicKey> senders = [] {
        std::map<int, PublicKey> s;
        for (int n = 1; n <= 4; ++n) s[n] = fuzzKey(n).publicKey();
        return s;
    }();
    return senders;
}

}  // namespace tarm::fuzz
