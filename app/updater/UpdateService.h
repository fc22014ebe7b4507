#pragma once
// Where updates come from and who must have issued them. Both are build settings:
// TALLORA_UPDATE_SERVER (the server's root address) and TALLORA_RELEASE_PUBLIC_KEY (the
// maker's Ed25519 public key, whose private half signs each release with tools/sign-release).
#include "rtl/String.h"

#include <string>

// e.g. "http://updates.tallora.example"; the program's resources lie under "/DALVOSOFT/".
String UpdateServerRoot();

// Whether `signature` is the maker's signature of the file's contents (Ed25519 over the
// SHA-512 digest of the file, so that the file is read in blocks and never held whole).
bool IsIssuedByMaker(const String& fileName, const std::string& signature);

// For tests only: another server and another key pair in place of the built-in ones.
namespace UpdateServiceTesting {
void UseServer(const String& root);
void UsePublicKey(const std::string& publicKey);
void Restore();
}  // namespace UpdateServiceTesting
