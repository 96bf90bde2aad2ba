#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarm {

// A board's Ed25519 public key and a signature made with its private key.
using PublicKey = std::array<uint8_t, 32>;
using Signature = std::array<uint8_t, 64>;

// The board's private key file in the door folder: the door's user's alone.
inline constexpr std::string_view leagueKeyName = "LEAGUE.KEY";

// Texts of keys and signatures: base64 without padding in its file-name-safe form, so
// a key never holds the '=' of a "key = value" line.
std::string keyText(const PublicKey& key);
std::optional<PublicKey> readKeyText(std::string_view text);
std::string signatureText(const Signature& signature);
std::optional<Signature> readSignatureText(std::string_view text);

// The 64-byte BLAKE2b hash of a long content, which is what a packet's signature signs:
// one fast pass over a hub's many large packets instead of the signature's two.
std::string contentDigest(std::string_view content);

// A key's short fingerprint for a sysop's eye: eight hex digits of its hash.
std::string fingerprint(const PublicKey& key);

// Checks that a signature is the content's under a board's public key.
class SignatureCheck {
public:
    virtual ~SignatureCheck() = default;
    virtual bool matches(std::string_view content, const Signature& signature, const PublicKey& key) const = 0;
};

// The real check, with the crypto library.
class Ed25519Check : public SignatureCheck {
public:
    Ed25519Check();
    bool matches(std::string_view content, const Signature& signature, const PublicKey& key) const override;
};

// This board's private key, held for one run and zeroed when it goes. It signs, and it
// never shows itself: there is no way to read it back but the key file's bytes.
class BoardKey {
public:
    // A new key pair from the system's random source.
    static BoardKey generate();
    // The key file's bytes read back; nothing when they are not a key file.
    static std::optional<BoardKey> fromFile(std::string_view bytes);
    ~BoardKey();
    BoardKey(BoardKey&& other) noexcept;
    BoardKey& operator=(BoardKey&&) = delete;
    BoardKey(const BoardKey&) = delete;
    BoardKey& operator=(const BoardKey&) = delete;

    const PublicKey& publicKey() const { return public_; }
    Signature sign(std::string_view content) const;
    // The key file's bytes: written once, into a file of the door's user alone.
    std::string fileBytes() const;

private:
    BoardKey();
    std::array<uint8_t, 32> seed_{};
    std::array<uint8_t, 64> secret_{};
    PublicKey public_{};
};

}  // namespace tarm
