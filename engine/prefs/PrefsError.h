// The one error the preferences store throws: the store cannot be opened, created or written
// where it was asked to live. The message names the file.
#pragma once

#include <stdexcept>
#include <string>

namespace evac {

class PrefsError : public std::runtime_error {
public:
  explicit PrefsError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace evac
