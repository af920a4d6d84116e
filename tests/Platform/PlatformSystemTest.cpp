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

}  // namespace
