// The regular-file helper lives in the support layer; this keeps the database's
// older spelling working.
#pragma once

#include "support/regular_file.h"

namespace NDB {
using ::FileAccess;
using ::OpenRegularFile;
} // namespace NDB
