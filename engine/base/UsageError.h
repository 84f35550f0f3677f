// A bad command-line flag or flag value. The entry point that catches it prints the message
// (which names the flag) followed by its usage text, and exits with status 2.
#pragma once

#include "engine/base/DataError.h"

namespace evac {

class UsageError : public DataError {
 public:
  using DataError::DataError;
};

}  // namespace evac
