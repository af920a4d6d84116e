// The system part's memory call: what the program freed goes back to the system.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/PlatformSystem.h"

namespace {

// The resident memory in KB, from the "VmRSS:" line of /proc/self/status.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// 64 MB in blocks small enough for the allocator's heap, freed but for every sixteenth: the
// freed pages between those held stay resident with the allocator until they are handed back.
TEST(PlatformSystem, FreedMemoryGoesBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator keeps pages of its own";
#endif
  constexpr size_t kBlock = 64 * 1024, kBlocks = 1024;
  std::vector<char*> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
    std::memset(blocks.back(), 1, kBlock);
  }
  for (size_t i = 0; i < kBlocks; ++i)
    if (i % 16 != 15) std::free(blocks[i]);
  const long before = ResidentKb();
  PlatformReturnFreedMemory();
  const long after = ResidentKb();
  for (size_t i = 15; i < kBlocks; i += 16) std::free(blocks[i]);
  ASSERT_GT(before, 0);
  EXPECT_GT(before - after, 48 * 1024) << before << " KB -> " << after << " KB";
}

// Large blocks freed while small ones allocated between them stay: mapped apart, their pages go
// back as soon as they are freed. Carved from the heap, they would stay resident until a
// hand-back, as they did once a larger block freed first had raised the allocator's own bound.
TEST(PlatformSystem, LargeBlocksGoBackAsSoonAsTheyAreFreed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator keeps pages of its own";
#endif
  PlatformMapLargeBlocksApart();
  // The small blocks are too large for the allocator's lists of freed small ones, so that each
  // comes from the heap's end, after the large block before it.
  constexpr size_t kLarge = 4u << 20, kLarges = 16, kSmall = 128 * 1024;
  // Freed, a block larger than the rest raises the allocator's own bound above them. (Kept in a
  // volatile pointer, so that the compiler does not leave the pair out.)
  char* volatile larger = static_cast<char*>(std::malloc(2 * kLarge));
  std::memset(larger, 1, 2 * kLarge);
  std::free(larger);
  std::vector<char*> large, small;
  for (size_t i = 0; i < kLarges; ++i) {
    large.push_back(static_cast<char*>(std::malloc(kLarge)));
    std::memset(large.back(), 1, kLarge);
    small.push_back(static_cast<char*>(std::malloc(kSmall)));
    std::memset(small.back(), 1, kSmall);
  }
  const long before = ResidentKb();
  for (char* block : large) std::free(block);
  const long after = ResidentKb();
  for (char* block : small) std::free(block);
  ASSERT_GT(before, 0);
  EXPECT_GT(before - after, 48 * 1024) << before << " KB -> " << after << " KB";
}

}  // namespace
