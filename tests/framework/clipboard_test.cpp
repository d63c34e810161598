// The clipboard: text, and one colour.
#include "layer_fixture.h"

namespace {

using namespace LayerTests;

// Sets text with a colour and reads both back, then sets text alone, which must leave no earlier
// colour behind.
TEST_F(Layer, TheClipboardCarriesTextAndOneColour) {
  SetClipboardText("#C86432", TColor{0x3264C8});
  EXPECT_EQ(ClipboardText(), "#C86432");
  ASSERT_TRUE(ClipboardColor().has_value());
  EXPECT_EQ(*ClipboardColor(), 0x3264C8);
  SetClipboardText("#000000\n#FFFFFF");
  EXPECT_FALSE(ClipboardColor().has_value());
}

}  // namespace
