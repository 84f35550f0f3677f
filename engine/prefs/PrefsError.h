// The one error the preferences store throws: the store cannot be opened, created or written
// where it was asked to live. The message names the file.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/base/DataError.h"

namespace evac {

class PrefsError : public DataError {
public:
  explicit PrefsError(const std::string& message) : DataError(message) {}
};

} // namespace evac
