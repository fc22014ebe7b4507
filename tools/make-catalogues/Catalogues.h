#pragma once
// The program's four catalogue tables: own firms, bank accounts, clients, goods and services.
#include "rtl/String.h"

namespace catalogues {

enum class Keys {
    None,           // unkeyed tables
    AutoIncrement,  // each table keyed on a leading autoincrement field "Ключ", with its .PX
};

// Creates "customer.db", "stock.db", "Details.db" and "Firm.db" (with their .MB files) in `folder`
// (a Windows or native path; created when missing), code page 1251, with demo rows.
// Throws EDatabaseError when a table is there already or cannot be written.
void Make(const String& folder, Keys keys = Keys::None);

}  // namespace catalogues
