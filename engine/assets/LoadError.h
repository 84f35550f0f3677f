// Bad data in an asset file. The message names the file, the object path and the field.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/base/DataError.h"

namespace evac {

class LoadError : public DataError {
 public:
  using DataError::DataError;
};

}  // namespace evac
