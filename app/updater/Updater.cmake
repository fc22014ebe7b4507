# Build settings of the updater: the update server's root address and the maker's release key.
set(TALLORA_UPDATE_SERVER "http://updates.tallora.example" CACHE STRING
    "Root address of the update server (plain HTTP); the program reads /DALVOSOFT/Tallora2007.txt and .exe there")
set(TALLORA_RELEASE_PUBLIC_KEY "8074123fa58b1e1a000e6770f700f8f4c51896fdc678fb0b88f43d0640a5e2d1" CACHE STRING
    "Ed25519 public key (hex) of the key pair whose secret half signs releases (tools/sign-release)")
target_compile_definitions(tallora_app PRIVATE
  TALLORA_UPDATE_SERVER="${TALLORA_UPDATE_SERVER}"
  TALLORA_RELEASE_PUBLIC_KEY="${TALLORA_RELEASE_PUBLIC_KEY}")
target_link_libraries(tallora_app PRIVATE PkgConfig::SODIUM)
