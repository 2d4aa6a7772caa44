#pragma once
// Writing one reference database: every table with all of its kind's columns, enciphered page by
// page with the key the core derives from the pass phrase. The file is made under a temporary name
// beside the target and renamed over it only when complete.
#include <string>

#include "refdata.h"

namespace refdb {

// Throws std::runtime_error (with the SQL layer's text) when the file cannot be written.
void WriteDatabase(const Database &db, const std::string &path, const std::string &passPhrase);

} // namespace refdb
