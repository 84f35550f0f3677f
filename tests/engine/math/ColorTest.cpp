/*
 * Pins how Color unpacks a hex word, interpolates with a clamped factor and multiplies channel by
 * channel.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

namespace evac {
namespace {

TEST(Color, FromHexReadsRRGGBBAA) {
    // Red is the top byte and alpha the lowest, each divided by 255, so 0x80 becomes 128 / 255.
    EXPECT_EQ(Color::FromHex(0xFF8000FFu), Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(Color::FromHex(0x00000000u), Color::clear());
    EXPECT_EQ(Color::FromHex(0x0000FF40u), Color(0, 0, 1, 64 / 255.0f));
}

TEST(Color, LerpClampsAndTintsComponentWise) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4.0f), Color::white());
    EXPECT_EQ(Color(1, 0.5f, 0.2f, 0.5f) * Color(0.5f, 1, 0, 1), Color(0.5f, 0.5f, 0, 0.5f));
}

}  // namespace
}  // namespace evac
