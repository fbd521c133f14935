#pragma once
// Levels as the decimals they were written as. Levels are held in single precision,
// which cannot hold 30.95 or 45.35 exactly; ratings, tables and statistics round and
// compare them as the decimals they read as, in one way.

#include <cstdint>

namespace core {

// Levels are held in single precision, which cannot hold 30.95 or 45.35 exactly; the
// methods round and compare them as the decimals they were written as.

// A level in hundredths of a dB: the shortest decimal that reads back as the same
// single-precision value, rounded to 0.01 dB with halves away from zero (30.95f gives
// 3095, though the value held lies a little below 30.95).
long long HundredthsOf(float level);

// num / den rounded to a whole number (den > 0): halves to the even neighbour, or
// halves away from zero.
long long RoundHalfEven(long long num, long long den);
long long RoundHalfAway(long long num, long long den);

// A level in tenths of a dB as its decimal reads, halves away from zero: 57.3 is 573,
// 57.35 is 574 (though the value held lies a little below 57.35).
int32_t TenthsOf(float level);

}  // namespace core
