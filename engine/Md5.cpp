// MD5 through OpenSSL's libcrypto.
#include "engine/Md5.hpp"

#include "engine/Log.hpp"

#include <openssl/evp.h>

namespace engine {

std::string md5Hex(std::string_view data)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Fails only where the crypto library forbids MD5 (a FIPS-only set-up): the request then goes
    // unsigned and the server refuses it, which the caller shows as any refused request.
    if (EVP_Digest(data.data(), data.size(), bytes, &size, EVP_md5(), nullptr) != 1) {
        logError("the crypto library gives no MD5; requests go unsigned");
        return {};
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0f];
    }
    return out;
}

} // namespace engine
