/*
 * Supplies the update server's root address and checks that a downloaded file carries the maker's
 * Ed25519 signature, using libsodium's multi-part signing interface. The root and the public key
 * come from build settings unless a test has set overrides through UpdateServiceTesting, which
 * Restore clears. Verification streams the file in 64 KiB blocks into one crypto_sign_state and
 * checks the detached signature once, at the end.
 */
#include "updater/UpdateService.h"

#include "rtl/Classes.h"

#include <sodium.h>

#include <optional>
#include <vector>

namespace {

// Both overrides stay empty unless UseServer or UsePublicKey sets them, so by default the build
// settings are used.
std::optional<String> serverOverride;
std::optional<std::string> keyOverride;

std::string BuiltInPublicKey()
{
    // The key is decoded from hex, and sizeof hex - 1 leaves out the literal's terminating NUL;
    // bad hex or a decoded length other than crypto_sign_PUBLICKEYBYTES yields an empty string,
    // which IsIssuedByMaker's size check then rejects.
    std::string key(crypto_sign_PUBLICKEYBYTES, '\0');
    const char hex[] = TALLORA_RELEASE_PUBLIC_KEY;
    size_t length = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), hex, sizeof hex - 1, nullptr,
                       &length, nullptr) != 0
        || length != key.size())
        return {};
    return key;
}

}  // namespace

String UpdateServerRoot()
{
    return serverOverride.value_or(String::fromUtf8(TALLORA_UPDATE_SERVER));
}

bool IsIssuedByMaker(const String& fileName, const std::string& signature)
{
    const std::string key = keyOverride.value_or(BuiltInPublicKey());
    // A wrong-sized key or signature, or a failed sodium_init, means no signature can match, so
    // the file is refused before it is opened.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES || sodium_init() < 0)
        return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    try {
        TFileStream file(fileName, fmOpenRead);
        std::vector<unsigned char> block(64 * 1024);
        for (;;) {
            const int64_t got = file.Read(block.data(), int64_t(block.size()));
            if (got < 0)
                return false;  // a file that cannot be read is no signed file
            if (got == 0)
                break;
            crypto_sign_update(&state, block.data(), uint64_t(got));
        }
    } catch (const Exception&) {
        return false;
    }
    // crypto_sign_final_verify takes the signature through a non-const pointer, so a writable copy
    // of the caller's const string is passed.
    std::string copy = signature;
    return crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(copy.data()),
                                    reinterpret_cast<const unsigned char*>(key.data()))
        == 0;
}

namespace UpdateServiceTesting {
void UseServer(const String& root) { serverOverride = root; }
void UsePublicKey(const std::string& publicKey) { keyOverride = publicKey; }
// After this call, the build-setting server and key apply again.
void Restore()
{
    serverOverride.reset();
    keyOverride.reset();
}
}  // namespace UpdateServiceTesting
