// GIF pictures as indexed pictures: LZW data made by hand (dictionary entries, a code that
// is the entry being made), frames made with a literal-only encoder below (interlaced rows,
// a frame within a larger screen, a local colour table), and a table of malformed files,
// each refused with what was wrong.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/images/gif_reader.h"
#include "core/io_error.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

const TBytes FourColours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// A GIF of one frame: screen, global table (four colours) unless empty, the frame's
// descriptor and its LZW data as given.
TBytes Gif(int screenWidth, int screenHeight, const TBytes& global, int left, int top, int width,
           int height, int frameFlags, const TBytes& local, const TBytes& data,
           int minimumBits = 2) {
  TBytes b = {'G', 'I', 'F', '8', '9', 'a'};
  const auto word = [&](int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  word(screenWidth);
  word(screenHeight);
  b.push_back(global.empty() ? 0 : 0x81);
  b.push_back(3);  // the background's index
  b.push_back(0);
  b.insert(b.end(), global.begin(), global.end());
  b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});  // an extension, stepped over
  b.push_back(0x2C);
  word(left);
  word(top);
  word(width);
  word(height);
  b.push_back(static_cast<std::uint8_t>(frameFlags | (local.empty() ? 0 : 0x81)));
  b.insert(b.end(), local.begin(), local.end());
  b.push_back(static_cast<std::uint8_t>(minimumBits));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t size = std::min<std::size_t>(255, data.size() - at);
    b.push_back(static_cast<std::uint8_t>(size));
    b.insert(b.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
             data.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
  b.insert(b.end(), {0, 0x3B});
  return b;
}

// LZW data of literal codes only, widening its codes as a decoder's dictionary grows.
TBytes Literals(const std::vector<int>& indices) {
  TBytes out;
  std::size_t bit = 0;
  const auto put = [&](int code, int bits) {
    for (int k = 0; k < bits; ++k, ++bit) {
      if (bit / 8 >= out.size()) out.push_back(0);
      out[bit / 8] |= static_cast<std::uint8_t>((code >> k & 1) << (bit % 8));
    }
  };
  int bits = 3;
  int next = 6;
  put(4, bits);  // clear
  for (std::size_t i = 0; i < indices.size(); ++i) {
    put(indices[i], bits);
    if (i > 0 && next < 4096 && ++next == 1 << bits && bits < 12) ++bits;
  }
  put(5, bits);  // end
  return out;
}

// The graphic control extension's transparent index makes its pixels clear, as a PNG's
// alpha does; without the flag nothing is.
TEST(GifReader, TheTransparentIndexMakesItsPixelsClear) {
  TBytes gif = Gif(2, 2, FourColours, 0, 0, 2, 2, 0, {}, Literals({0, 2, 2, 1}));
  EXPECT_TRUE(ReadGifPicture(gif, "a.gif").Clear.empty());
  const TBytes extension = {0x21, 0xF9, 4};
  const auto control = std::search(gif.begin(), gif.end(), extension.begin(), extension.end());
  ASSERT_NE(control, gif.end());
  control[3] = 1;  // transparency on
  control[6] = 2;  // index 2
  const TPicture picture = ReadGifPicture(gif, "a.gif");
  EXPECT_EQ(picture.Indices, (std::vector<std::uint8_t>{0, 2, 2, 1}));
  EXPECT_EQ(picture.Clear, (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

TEST(GifReader, DecodesTheDictionaryAndTheEntryBeingMade) {
  // Codes 4 0 1 1 0 5: entries [0 1] and [1 1] are made, the fifth code is four bits wide.
  const TPicture square =
      ReadGifPicture(Gif(2, 2, FourColours, 0, 0, 2, 2, 0, {}, {0x44, 0x02, 0x05}), "a.gif");
  EXPECT_EQ(square.Indices, (std::vector<std::uint8_t>{0, 1, 1, 0}));
  EXPECT_EQ(square.Pixels, (std::vector<TColor>{0, 0xFF, 0xFF, 0}));
  EXPECT_EQ(square.ColourTable.size(), 4u);
  // Codes 4 0 6 5: 6 is the entry being made, [0 0].
  EXPECT_EQ(
      ReadGifPicture(Gif(3, 1, FourColours, 0, 0, 3, 1, 0, {}, {0x84, 0x0B}), "b.gif").Indices,
      (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(GifReader, InterlacedRowsAFrameOnAScreenAndALocalTable) {
  // Ten rows stored in the order 0 8, 4, 2 6, 1 3 5 7 9; row y holds index y % 4.
  std::vector<int> stored;
  for (const int y : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) stored.push_back(y % 4);
  const TPicture column =
      ReadGifPicture(Gif(1, 10, FourColours, 0, 0, 1, 10, 0x40, {}, Literals(stored)), "c.gif");
  for (int y = 0; y < 10; ++y) EXPECT_EQ(column.Indices[static_cast<std::size_t>(y)], y % 4) << y;

  // A 2 x 1 frame at (1, 1) of a 4 x 3 screen; the rest is the background's index, 3. Its
  // own table stands for the global one.
  const TBytes local = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3};
  const TPicture framed =
      ReadGifPicture(Gif(4, 3, FourColours, 1, 1, 2, 1, 0, local, Literals({1, 2})), "d.gif");
  EXPECT_EQ(framed.Indices, (std::vector<std::uint8_t>{3, 3, 3, 3, 3, 1, 2, 3, 3, 3, 3, 3}));
  EXPECT_EQ(framed.Pixels[5], 40 | 50 << 8 | 60 << 16);
  EXPECT_EQ(framed.Pixels[0], 1 | 2 << 8 | 3 << 16);

  // A long frame: the codes widen up to twelve bits and the dictionary fills.
  std::vector<int> many(6000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int>(i * 7 % 4);
  const TPicture wide =
      ReadGifPicture(Gif(100, 60, FourColours, 0, 0, 100, 60, 0, {}, Literals(many)), "e.gif");
  for (std::size_t i = 0; i < many.size(); ++i) ASSERT_EQ(wide.Indices[i], many[i]) << i;
}

TEST(GifReader, RefusesWhatIsWrongAndSaysWhat) {
  const TBytes good = Gif(2, 1, FourColours, 0, 0, 2, 1, 0, {}, Literals({1, 2}));
  struct TCase {
    TBytes Bytes;
    const char* Said;
  };
  const TCase cases[] = {
      {TBytes(good.begin(), good.begin() + 9), "the file ends inside the screen descriptor"},
      {TBytes(good.begin(), good.begin() + 20), "the file ends inside a colour table"},
      {TBytes(good.begin(), good.end() - 5), "the file ends inside the frame's data"},
      {Gif(2, 1, {}, 0, 0, 2, 1, 0, {}, Literals({1, 2})), "no colour table"},
      {Gif(2, 1, FourColours, 1, 0, 2, 1, 0, {}, Literals({1, 2})), "a frame outside the screen"},
      {Gif(0, 1, FourColours, 0, 0, 0, 1, 0, {}, Literals({})), "a screen of no pixels"},
      {Gif(2, 1, FourColours, 0, 0, 2, 1, 0, {}, Literals({1})),
       "the picture data ends before the frame is full"},
      {Gif(2, 1, FourColours, 0, 0, 2, 1, 0, {}, {0x3C}),
       "a code the picture's dictionary does not hold"},
      {Gif(2, 1, FourColours, 0, 0, 2, 1, 0, {}, Literals({1, 2}), 9),
       "a code size outside 2 to 8 bits"},
  };
  for (const TCase& c : cases) {
    try {
      ReadGifPicture(c.Bytes, "bad.gif");
      ADD_FAILURE() << c.Said;
    } catch (const EFormatError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("bad.gif: ") + c.Said + "; expected a GIF picture");
    }
  }
}

}  // namespace
