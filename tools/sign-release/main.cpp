// Makes the maker's release key pair and signs program files for the updater.
//
//   sign-release keygen <key folder>            writes release.key (secret) and release.pub (hex)
//   sign-release sign <key folder> <program>    writes <program>.sig beside the program file
//
// The signature is Ed25519 over the SHA-512 digest of the file (libsodium's multi-part form),
// 64 bytes as they are. Keep the key folder outside the source tree.
#include <sodium.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Returns 1 so callers can write "return Fail(...)" and hand it straight back as the exit code.
int Fail(const std::string& message)
{
    std::cerr << "sign-release: " << message << "\n";
    return 1;
}

// The mode is set right after the file is created and before any byte goes in. Returns true only
// when every byte was written and fclose, which flushes, also succeeded.
bool WriteFile(const std::string& path, const void* data, size_t size, mode_t mode)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    ::chmod(path.c_str(), mode);
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// Refuses when release.key already exists. A folder that cannot be made is not reported here and
// shows up later as a write failure.
int MakeKeyPair(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    const std::string secretPath = folder + "/release.key";
    struct stat existing;
    if (::stat(secretPath.c_str(), &existing) == 0)
        return Fail(secretPath + " exists already; a new key pair would orphan the programs already issued");
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    // Two hex digits per key byte plus the terminating NUL.
    char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
    const std::string publicText = std::string(hex) + "\n";
    // Because of &&, release.pub is not written when the secret key could not be written.
    const bool written = WriteFile(secretPath, secretKey, sizeof secretKey, 0600)
                      && WriteFile(folder + "/release.pub", publicText.data(), publicText.size(), 0644);
    // The secret key is wiped from memory whether or not the writes succeeded.
    sodium_memzero(secretKey, sizeof secretKey);
    if (!written)
        return Fail("cannot write the key pair into " + folder);
    std::cout << "public key (build setting TALLORA_RELEASE_PUBLIC_KEY): " << hex << "\n";
    return 0;
}

int Sign(const std::string& folder, const std::string& program)
{
    std::ifstream keyFile(folder + "/release.key", std::ios::binary);
    std::vector<unsigned char> secretKey((std::istreambuf_iterator<char>(keyFile)), std::istreambuf_iterator<char>());
    // A missing or unreadable key file reads as zero bytes and fails this size check too.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return Fail("no usable secret key in " + folder + "/release.key");
    std::ifstream input(program, std::ios::binary);
    if (!input)
        return Fail("cannot read " + program);
    crypto_sign_state state;
    crypto_sign_init(&state);
    std::vector<char> block(64 * 1024);
    // The last short block makes read fail but leaves gcount above 0, so the tail is still hashed.
    // A 150000-byte file goes in as 65536, 65536 and 18928 bytes, and the loop then stops on a
    // gcount of 0.
    while (input.read(block.data(), std::streamsize(block.size())) || input.gcount() > 0)
        crypto_sign_update(&state, reinterpret_cast<unsigned char*>(block.data()), uint64_t(input.gcount()));
    unsigned char signature[crypto_sign_BYTES];
    // This is the multi-part form, so it has to be checked with crypto_sign_final_verify and not
    // with crypto_sign_verify_detached.
    crypto_sign_final_create(&state, signature, nullptr, secretKey.data());
    sodium_memzero(secretKey.data(), secretKey.size());
    if (!WriteFile(program + ".sig", signature, sizeof signature, 0644))
        return Fail("cannot write " + program + ".sig");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before any other libsodium call; it returns 1 rather than a negative value when
    // the library has already been started.
    if (sodium_init() < 0)
        return Fail("libsodium cannot start");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "keygen")
        return MakeKeyPair(args[1]);
    if (args.size() == 3 && args[0] == "sign")
        return Sign(args[1], args[2]);
    std::cerr << "usage: sign-release keygen <key folder>\n"
                 "       sign-release sign <key folder> <program file>\n";
    return 2;
}
