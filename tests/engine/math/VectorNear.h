// Tolerance assertion for vectors that prints both sides on failure.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

namespace evac {

inline ::testing::AssertionResult VectorNear(Vector3 actual, Vector3 expected, float eps = 1e-5f) {
    if (Vector3::Approximately(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << eps << " of " << expected;
}

}  // namespace evac
