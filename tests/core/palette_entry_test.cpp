/*
 * Checks the 16-bit file form of a palette entry in both directions, with chosen colours first and
 * then every possible word.
 */
#include "core/palette_entry.h"

#include <gtest/gtest.h>

namespace {

struct TEntryCase {
  const char* Name;
  TRgbBytes Chosen;
  std::uint16_t FileWord;
  TRgbBytes Decoded;
};

// GoogleTest finds this overload by argument lookup, so a failing case is reported by its name
// rather than as raw bytes.
void PrintTo(const TEntryCase& c, std::ostream* out) {
  *out << c.Name;
}

class EntryCodec : public testing::TestWithParam<TEntryCase> {};

TEST_P(EntryCodec, EncodesToTheFileWordAndDecodesToTheWidenedColour) {
  const TEntryCase& c = GetParam();
  EXPECT_EQ(EncodeEntry(c.Chosen), c.FileWord);
  EXPECT_EQ(SplitColor(FieldsToColor(DecodeEntry(c.FileWord))), c.Decoded);
}

// Fields of 5, 6 and 5 bits, stored byte-swapped: 200, 100, 50 shift down to 25, 25, 6, which make
// 0xCB26 and so 0x26CB; widening gives 200, 100, 48.
INSTANTIATE_TEST_SUITE_P(
    Colours, EntryCodec,
    testing::Values(TEntryCase{"White", {255, 255, 255}, 0xFFFF, {248, 252, 248}},
                    TEntryCase{"Black", {0, 0, 0}, 0x0000, {0, 0, 0}},
                    TEntryCase{"PureRed", {255, 0, 0}, 0x00F8, {248, 0, 0}},
                    TEntryCase{"PureGreen", {0, 255, 0}, 0xE007, {0, 252, 0}},
                    TEntryCase{"PureBlue", {0, 0, 255}, 0x1F00, {0, 0, 248}},
                    TEntryCase{"NarrowingDropsLowBits", {200, 100, 50}, 0x26CB, {200, 100, 48}}),
    [](const auto& testCase) { return testCase.param.Name; });

TEST(EntryCodec, ColoursAreLaidOutRedInTheLowByte) {
  EXPECT_EQ(JoinColor({0x11, 0x22, 0x33}), 0x332211);
  EXPECT_EQ(SplitColor(0x332211), (TRgbBytes{0x11, 0x22, 0x33}));
}

// Decoding leaves the dropped low bits zero, so encoding again loses nothing.
TEST(EntryCodec, EveryFileWordSurvivesDecodeThenEncode) {
  for (unsigned w = 0; w <= 0xFFFF; ++w) {
    const auto word = static_cast<std::uint16_t>(w);
    ASSERT_EQ(EncodeEntry(SplitColor(FieldsToColor(DecodeEntry(word)))), word) << "word " << w;
  }
}

}  // namespace
