// The small kernel calls under the dialogs: arithmetic, memory blocks, copying.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/core/kernel_calls.h"
#include "support/test_files.h"

namespace {

// One MulDiv call and the result expected from it.
struct MulDivCase {
  int number, numerator, denominator, result;
};

class MulDivResult : public testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivResult, RoundsHalfAwayFromZeroAndFlagsFailureWithMinusOne) {
  const MulDivCase& c = GetParam();
  EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result);
}

// 12*96/72 is exactly 16. 3*1/2 = 1.5 rounds to 2 and -1.5 to -2, while 5/4 = 1.25 rounds to 1.
// INT_MAX*2/2 gives back INT_MAX, so the product is kept wider than int. INT_MAX*2/1 does not fit
// and a zero denominator fails; both give -1.
INSTANTIATE_TEST_SUITE_P(Cases, MulDivResult,
                         testing::Values(MulDivCase{12, 96, 72, 16}, MulDivCase{12, 120, 72, 20},
                                         MulDivCase{105, 96, 720, 14},  // 13.999.. -> 14
                                         MulDivCase{3, 1, 2, 2}, MulDivCase{-3, 1, 2, -2}, MulDivCase{3, -1, 2, -2},
                                         MulDivCase{5, 1, 4, 1}, MulDivCase{-5, -1, 4, 1},
                                         MulDivCase{INT_MAX, 2, 2, INT_MAX},  // no overflow on the way
                                         MulDivCase{INT_MAX, 2, 1, -1}, MulDivCase{7, 7, 0, -1}),
                         [](const auto& info) { return test_files::CaseName(std::to_string(info.param.number) + " " + std::to_string(info.param.numerator) + " " + std::to_string(info.param.denominator), info.index); });

TEST(GlobalBlocks, AreZeroedFixedBlocks) {
  // GMEM_ZEROINIT must give 60 zero bytes. The handle is read directly as the block's address,
  // which holds only for a fixed block.
  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 60);
  ASSERT_NE(block, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(bytes[i], 0) << i;
  // GlobalFree returns null when it frees the block.
  EXPECT_EQ(GlobalFree(block), nullptr);
#ifndef _WIN32  // the layer's own blocks are fixed only; Windows' own can move
  EXPECT_EQ(GlobalAlloc(0x2 /* moveable */, 60), nullptr);
#endif
}

TEST(Copying, CopiesWithTheNulAndRefusesNull) {
  char target[8] = "xxxxxxx";
  // lstrcpyA returns its target. It copies the terminating NUL and leaves the bytes after it
  // untouched, as the fourth byte x shows.
  EXPECT_EQ(lstrcpyA(target, "ab"), target);
  EXPECT_EQ(std::string(target, 4), std::string("ab\0x", 4));
  // A null target or a null source gives null and copies nothing.
  EXPECT_EQ(lstrcpyA(nullptr, "ab"), nullptr);
  EXPECT_EQ(lstrcpyA(target, nullptr), nullptr);

  char moved[6] = "abcde";
  // Source and target overlap, so the copy must behave as if made through a buffer. abc lands at
  // index 1, giving aabce, where a forward byte-by-byte copy would give aaaae.
  RtlMoveMemory(moved + 1, moved, 3);  // overlapping
  EXPECT_STREQ(moved, "aabce");
}

}  // namespace
