#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarm {

// A packet's signature: HMAC-SHA-256 of its content with the league's secret.
using PacketSignature = std::array<uint8_t, 32>;

// Signs and checks packets; the secret stays inside and is never shown.
class PacketSigner {
public:
    virtual ~PacketSigner() = default;
    virtual PacketSignature sign(std::string_view content) const = 0;
    // True when signature is the content's, compared in constant time.
    virtual bool matches(std::string_view content, const PacketSignature& signature) const = 0;
};

// The league's signer: libsodium's HMAC-SHA-256 keyed with the whole secret.
class HmacSigner : public PacketSigner {
public:
    explicit HmacSigner(std::string secret);
    ~HmacSigner() override;
    HmacSigner(const HmacSigner&) = delete;
    HmacSigner& operator=(const HmacSigner&) = delete;
    PacketSignature sign(std::string_view content) const override;
    bool matches(std::string_view content, const PacketSignature& signature) const override;

private:
    std::string secret_;
};

}  // namespace tarm
