/*
 * Wraps libsodium for the league: Ed25519 keys and signatures, BLAKE2b hashes and the base64 texts
 * of keys. A BoardKey is made by generate or fromFile, and both fill the seed first and derive the
 * key pair from it, so the seed is all the key file has to store. The library must be started
 * before use, so the constructors and the two hash functions see to that themselves.
 */
#include "league/league_keys.h"

#include <sodium.h>

#include <stdexcept>

namespace tarm {

namespace {

constexpr std::string_view keyFileHeader = "TARMACADE LEAGUE KEY 1\nseed ";
constexpr int base64Form = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

void startCrypto() {
    // sodium_init gives 1 when it has already run, so repeated calls pass and only a negative
    // result is a failure.
    if (::sodium_init() < 0) throw std::runtime_error("the crypto library cannot start");
}

template <std::size_t N>
std::string base64(const std::array<uint8_t, N>& bytes) {
    // The encoded length counts the closing zero: 44 for 32 bytes, cut back to 43 characters
    // below.
    std::string out(sodium_base64_ENCODED_LEN(N, base64Form), '\0');
    ::sodium_bin2base64(out.data(), out.size(), bytes.data(), N, base64Form);
    out.resize(out.find('\0'));
    return out;
}

// Exactly N bytes and nothing else: no blanks, no padding, no trailing bits.
template <std::size_t N>
std::optional<std::array<uint8_t, N>> fromBase64(std::string_view text) {
    std::array<uint8_t, N> out{};
    if (text.size() != sodium_base64_ENCODED_LEN(N, base64Form) - 1) return std::nullopt;
    std::size_t length = 0;
    const char* end = nullptr;
    // 43 characters carry 258 bits and 32 bytes need 256, so two bits are spare; encoding the
    // result again and comparing it leaves one accepted text for each key.
    if (::sodium_base642bin(out.data(), N, text.data(), text.size(), nullptr, &length, &end, base64Form) != 0 ||
        length != N || end != text.data() + text.size() || base64(out) != text)
        return std::nullopt;
    return out;
}

}  // namespace

std::string keyText(const PublicKey& key) { return base64(key); }
std::optional<PublicKey> readKeyText(std::string_view text) { return fromBase64<32>(text); }
std::string signatureText(const Signature& signature) { return base64(signature); }
std::optional<Signature> readSignatureText(std::string_view text) { return fromBase64<64>(text); }

std::string contentDigest(std::string_view content) {
    startCrypto();
    // The digest is 64 raw bytes, not hex text, and can hold zeros, so it has to be handled by its
    // size.
    std::string out(crypto_generichash_BYTES_MAX, '\0');
    ::crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                         reinterpret_cast<const unsigned char*>(content.data()), content.size(), nullptr, 0);
    return out;
}

std::string fingerprint(const PublicKey& key) {
    startCrypto();
    // BLAKE2b mixes the output length into the hash, so another size here would change the
    // fingerprints, though only the first four bytes are shown.
    std::array<uint8_t, 16> hash{};
    ::crypto_generichash(hash.data(), hash.size(), key.data(), key.size(), nullptr, 0);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t k = 0; k < 4; ++k) out += {digits[hash[k] >> 4], digits[hash[k] & 15]};
    return out;
}

Ed25519Check::Ed25519Check() { startCrypto(); }

bool Ed25519Check::matches(std::string_view content, const Signature& signature, const PublicKey& key) const {
    return ::crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(content.data()),
                                         content.size(), key.data()) == 0;
}

BoardKey::BoardKey() { startCrypto(); }

BoardKey BoardKey::generate() {
    BoardKey k;
    ::randombytes_buf(k.seed_.data(), k.seed_.size());
    ::crypto_sign_seed_keypair(k.public_.data(), k.secret_.data(), k.seed_.data());
    return k;
}

std::optional<BoardKey> BoardKey::fromFile(std::string_view bytes) {
    if (bytes.substr(0, keyFileHeader.size()) != keyFileHeader || bytes.empty() || bytes.back() != '\n')
        return std::nullopt;
    // The header ends in a blank and the file in a line feed, so once both match at least one byte
    // follows the header and this length cannot wrap below zero.
    const std::string_view text = bytes.substr(keyFileHeader.size(), bytes.size() - keyFileHeader.size() - 1);
    auto seed = fromBase64<32>(text);
    if (!seed) return std::nullopt;
    BoardKey k;
    k.seed_ = *seed;
    ::sodium_memzero(seed->data(), seed->size());
    ::crypto_sign_seed_keypair(k.public_.data(), k.secret_.data(), k.seed_.data());
    return k;
}

BoardKey::~BoardKey() {
    ::sodium_memzero(seed_.data(), seed_.size());
    ::sodium_memzero(secret_.data(), secret_.size());
}

// Arrays have nothing to hand over, so a move copies them and then zeroes the source, which keeps
// its public key but can no longer sign for it.
BoardKey::BoardKey(BoardKey&& other) noexcept : seed_(other.seed_), secret_(other.secret_), public_(other.public_) {
    ::sodium_memzero(other.seed_.data(), other.seed_.size());
    ::sodium_memzero(other.secret_.data(), other.secret_.size());
}

Signature BoardKey::sign(std::string_view content) const {
    Signature out{};
    ::crypto_sign_detached(out.data(), nullptr, reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                           secret_.data());
    return out;
}

std::string BoardKey::fileBytes() const { return std::string(keyFileHeader) + base64(seed_) + "\n"; }

}  // namespace tarm
