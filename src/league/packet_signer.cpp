/*
 * Computes packet signatures with libsodium, keyed by a secret held for the object's lifetime, and
 * checks one by signing the content again and comparing.
 */
#include "league/packet_signer.h"

#include <sodium.h>

#include <stdexcept>

namespace tarm {

HmacSigner::HmacSigner(std::string secret) : secret_(std::move(secret)) {
    // sodium_init returns 1 when it has already run, so a second signer can be made; only a
    // negative result is a failure.
    if (::sodium_init() < 0) throw std::runtime_error("the crypto library cannot start");
}

// An optimiser may drop a plain clearing of memory about to be freed; sodium_memzero is kept.
HmacSigner::~HmacSigner() { ::sodium_memzero(secret_.data(), secret_.size()); }

PacketSignature HmacSigner::sign(std::string_view content) const {
    // The streaming form takes a key of any length, so the whole secret counts.
    crypto_auth_hmacsha256_state state;
    ::crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret_.data()), secret_.size());
    ::crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(content.data()), content.size());
    PacketSignature out{};
    ::crypto_auth_hmacsha256_final(&state, out.data());
    ::sodium_memzero(&state, sizeof state);
    return out;
}

bool HmacSigner::matches(std::string_view content, const PacketSignature& signature) const {
    const PacketSignature expected = sign(content);
    return ::sodium_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

}  // namespace tarm
