/*
 * Decodes the first frame of a GIF into an indexed picture the size of the logical screen.
 * ReadGifPicture walks the blocks in file order through one TGifCursor, whose position is the
 * state its reads share, so each field must be read even when its value is dropped. The frame's
 * sub-blocks are joined, Decompress turns them into one index per pixel, and RowOrder says which
 * row each decoded run of width indices belongs to. Colours and the transparency mask are then
 * derived from the finished indices. Malformed content ends in Refuse, which throws EFormatError
 * with the file's name.
 */
#include "core/images/gif_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "core/io_error.h"

namespace {

// Reads the file front to back, refusing to step past its end.
class TGifCursor {
 public:
  // Keeps a view of the bytes and a reference to the name, so both must outlive the cursor.
  TGifCursor(std::span<const std::uint8_t> bytes, const std::string& name)
      : Bytes(bytes), Name(name) {}

  [[noreturn]] void Refuse(const std::string& what) const {
    throw EFormatError(Name + ": " + what + "; expected a GIF picture");
  }
  std::uint8_t Byte(const char* what) {
    if (At >= Bytes.size()) Refuse(std::string("the file ends inside ") + what);
    return Bytes[At++];
  }
  int Word(const char* what) {
    // The low byte comes first and needs its own statement to be read first: 0x01 then 0x02 gives
    // 0x0201, or 513.
    const int low = Byte(what);
    return low | Byte(what) << 8;
  }
  std::vector<TColor> ColourTable(int entries) {
    std::vector<TColor> table;
    for (int i = 0; i < entries; ++i) {
      const int r = Byte("a colour table");
      const int g = Byte("a colour table");
      const int b = Byte("a colour table");
      // Red goes in the low byte: FF 80 00 in the file becomes 0x0080FF.
      table.push_back(r | g << 8 | b << 16);
    }
    return table;
  }
  // The data of a run of sub-blocks (a size byte, that many bytes) up to the empty one.
  std::vector<std::uint8_t> SubBlocks(const char* what) {
    std::vector<std::uint8_t> data;
    for (int size = Byte(what); size != 0; size = Byte(what)) {
      // At never exceeds the size here, so the subtraction cannot wrap; adding to At is left until
      // the whole block is known to be present.
      if (Bytes.size() - At < static_cast<std::size_t>(size)) {
        Refuse(std::string("the file ends inside ") + what);
      }
      data.insert(data.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(At),
                  Bytes.begin() + static_cast<std::ptrdiff_t>(At + size));
      At += static_cast<std::size_t>(size);
    }
    return data;
  }
  // Makes no check of its own: the caller must know that count bytes remain, as IsGif establishes
  // for the six header bytes.
  void Skip(std::size_t count) { At += count; }

 private:
  std::span<const std::uint8_t> Bytes;
  const std::string& Name;
  std::size_t At = 0;
};

// GIF's LZW: codes of 3 to 12 bits, least significant bit first, after a clear code the
// dictionary holds the single indices, and each code after the first adds an entry.
std::vector<std::uint8_t> Decompress(const std::vector<std::uint8_t>& data, int minimumBits,
                                     std::size_t pixels, const TGifCursor& cursor) {
  // The caller has limited minimumBits to 2 to 8. With 2, the indices are 0 to 3, clear is 4, end
  // is 5, the first new entry is 6 and codes start at 3 bits.
  const int clear = 1 << minimumBits;
  const int end = clear + 1;
  // An entry past the end code stands for the indices of its prefix followed by its suffix; first
  // holds its opening index, which saves walking the chain to find it.
  std::array<std::uint16_t, 4096> prefix{};
  std::array<std::uint8_t, 4096> suffix{};
  std::array<std::uint8_t, 4096> first{};
  for (int i = 0; i < clear; ++i) {
    suffix[static_cast<std::size_t>(i)] = first[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(i);
  }
  std::vector<std::uint8_t> out;
  out.reserve(pixels);
  std::vector<std::uint8_t> run;
  int bits = minimumBits + 1;
  int next = end + 1;
  // Negative means no code has been read since the start or the last clear code, so there is
  // nothing to extend.
  int previous = -1;
  std::size_t bit = 0;
  while (out.size() < pixels) {
    if (bit + static_cast<std::size_t>(bits) > data.size() * 8) {
      cursor.Refuse("the picture data ends before the frame is full");
    }
    int code = 0;
    // A code may straddle bytes. With 3-bit codes, 0x8C gives 4, then 1, and its top two bits
    // become the low bits of the third code.
    for (int k = 0; k < bits; ++k, ++bit) code |= (data[bit / 8] >> (bit % 8) & 1) << k;
    if (code == clear) {
      bits = minimumBits + 1;
      next = end + 1;
      previous = -1;
      continue;
    }
    if (code == end) cursor.Refuse("the picture data ends before the frame is full");
    // Code next is the entry about to be added, which can be worked out only from a previous code;
    // anything higher is undefined.
    if (code > next || (code == next && previous < 0)) {
      cursor.Refuse("a code the picture's dictionary does not hold");
    }
    // The code's indices, written backwards from its last; a code not yet in the
    // dictionary is the previous one's and that one's first index again.
    const int known = code == next ? previous : code;
    run.clear();
    if (code == next) run.push_back(first[static_cast<std::size_t>(previous)]);
    // A prefix is always an older, lower code, so the walk ends at a single index below clear.
    for (int c = known; c >= 0; c = c < clear ? -1 : prefix[static_cast<std::size_t>(c)]) {
      run.push_back(suffix[static_cast<std::size_t>(c)]);
    }
    const std::uint8_t head = run.back();
    // Indices beyond the frame's last pixel are dropped, and no end code is required once the
    // frame is full.
    for (auto it = run.rbegin(); it != run.rend() && out.size() < pixels; ++it) out.push_back(*it);
    // A full dictionary of 4096 entries stays as it is until a clear code.
    if (previous >= 0 && next < 4096) {
      prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
      suffix[static_cast<std::size_t>(next)] = head;
      first[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(previous)];
      ++next;
      // Codes widen as soon as next no longer fits: at 3 bits, adding entry 7 makes next 8, so the
      // following code has 4 bits. Growth stops at 12.
      if (next == 1 << bits && bits < 12) ++bits;
    }
    previous = code;
  }
  return out;
}

// The rows of an interlaced frame come in four passes: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // For 10 rows the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = start; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

}  // namespace

bool IsGif(std::span<const std::uint8_t> bytes) {
  const auto starts = [&](const char* magic) {
    // The length is tested first so that the comparison cannot run past a shorter input.
    return bytes.size() >= 6 && std::equal(magic, magic + 6, bytes.begin());
  };
  return starts("GIF87a") || starts("GIF89a");
}

TPicture ReadGifPicture(std::span<const std::uint8_t> bytes, const std::string& name) {
  TGifCursor cursor(bytes, name);
  if (!IsGif(bytes)) cursor.Refuse("no GIF header");
  cursor.Skip(6);
  TPicture picture;
  picture.Width = cursor.Word("the screen descriptor");
  picture.Height = cursor.Word("the screen descriptor");
  const int screen = cursor.Byte("the screen descriptor");
  const int background = cursor.Byte("the screen descriptor");
  cursor.Byte("the screen descriptor");  // the pixels' aspect
  if (picture.Width == 0 || picture.Height == 0) cursor.Refuse("a screen of no pixels");
  std::vector<TColor> global;
  // The low three bits give the table's size: 0 means 2 colours, 7 means 256.
  if (screen & 0x80) global = cursor.ColourTable(2 << (screen & 7));
  // The graphic control extension's transparent index, where it names one.
  std::optional<int> transparent;
  for (;;) {
    const int block = cursor.Byte("the blocks before the first frame");
    if (block == 0x21) {
      const int label = cursor.Byte("an extension");
      const std::vector<std::uint8_t> body = cursor.SubBlocks("an extension");
      if (label == 0xF9 && body.size() >= 4) {
        // The latest such extension before the frame wins; one without the flag cancels an earlier
        // index.
        transparent = (body[0] & 1) != 0 ? std::optional<int>(body[3]) : std::nullopt;
      }
      continue;
    }
    if (block == 0x3B) cursor.Refuse("no frame before the trailer");
    if (block != 0x2C) cursor.Refuse("a block of unknown kind");
    const int left = cursor.Word("the frame descriptor");
    const int top = cursor.Word("the frame descriptor");
    const int width = cursor.Word("the frame descriptor");
    const int height = cursor.Word("the frame descriptor");
    const int frame = cursor.Byte("the frame descriptor");
    // Each value is at most 65535, so the sums fit an int. The row copies below rely on this check
    // to stay inside Indices.
    if (left + width > picture.Width || top + height > picture.Height) {
      cursor.Refuse("a frame outside the screen");
    }
    if (frame & 0x80) picture.ColourTable = cursor.ColourTable(2 << (frame & 7));
    // The frame's own table takes precedence over the global one.
    if (picture.ColourTable.empty()) picture.ColourTable = global;
    if (picture.ColourTable.empty()) cursor.Refuse("no colour table");
    const int minimumBits = cursor.Byte("the frame's data");
    if (minimumBits < 2 || minimumBits > 8) cursor.Refuse("a code size outside 2 to 8 bits");
    const std::vector<std::uint8_t> data = cursor.SubBlocks("the frame's data");
    const std::vector<std::uint8_t> indices =
        Decompress(data, minimumBits,
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height), cursor);
    const std::size_t count = static_cast<std::size_t>(picture.Width) * picture.Height;
    // Pixels the frame does not cover keep this index.
    picture.Indices.assign(count, static_cast<std::uint8_t>(background));
    const std::vector<int> rows = RowOrder(height, (frame & 0x40) != 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // The r-th decoded row lands on screen row top + rows[r], starting at column left.
      std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(r * width), width,
                  picture.Indices.begin() +
                      static_cast<std::ptrdiff_t>(
                          static_cast<std::size_t>(top + rows[r]) * picture.Width + left));
    }
    picture.Pixels.resize(count);
    const std::vector<TColor>& table = picture.ColourTable;
    // An index can exceed a short table, as the code size is not tied to the table's length; such
    // a pixel gets colour 0.
    std::transform(picture.Indices.begin(), picture.Indices.end(), picture.Pixels.begin(),
                   [&](std::uint8_t i) { return i < table.size() ? table[i] : TColor{0}; });
    // Clear stays empty unless some pixel has the transparent index, as TPicture promises. Pixels
    // outside the frame count too when the background has that index.
    if (transparent && std::find(picture.Indices.begin(), picture.Indices.end(), *transparent) !=
                           picture.Indices.end()) {
      picture.Clear.resize(count);
      std::transform(picture.Indices.begin(), picture.Indices.end(), picture.Clear.begin(),
                     [&](std::uint8_t i) { return i == *transparent ? 1 : 0; });
    }
    // Returning here leaves any later frames unread.
    return picture;
  }
}
