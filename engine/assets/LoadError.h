// Bad data in an asset file. The message names the file, the object path and the field.
#pragma once

#include <stdexcept>
#include <string>

namespace evac {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace evac
