// The seed of a test's random pictures: QOV_TEST_SEED when set, else a fresh one; it is
// printed so that a failing run can be repeated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

inline uint32_t TestSeed() {
  static const uint32_t seed = [] {
    const char* text = std::getenv("QOV_TEST_SEED");
    uint32_t value = text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 0)) : std::random_device{}();
    std::printf("random seed: QOV_TEST_SEED=%u\n", value);
    return value;
  }();
  return seed;
}
