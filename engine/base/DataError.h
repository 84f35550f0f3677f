// Base of every error caused by bad input rather than by a bug: a broken asset or scene file,
// a bad scenario or selector, a value out of its limits, an unusable preferences file, a bad
// command-line flag. Each entry point catches DataError once, prints its message (which names
// what is wrong) and exits with status 2; nothing else is meant to catch it generically.
#pragma once

#include <stdexcept>

namespace evac {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace evac
