#pragma once
// The Windows integer types that the system's function signatures use.
#include <cstdint>

using WORD = uint16_t;
using DWORD = uint32_t;
using BOOL = int;
