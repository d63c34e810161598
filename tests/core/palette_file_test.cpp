/*
 * Checks reading, parsing and writing of palette files against real files in a temporary folder,
 * and the messages that failures give. A read splits each pair of bytes over two arrays, which
 * DecodePalette then joins into colours and WritePaletteFile turns back into bytes. The arrays are
 * often filled beforehand, so that a test can tell bytes that were written from bytes left alone.
 */
#include "core/palette_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "core/io_error.h"
#include "temp_folder.h"
#include "without_file_override.h"

namespace {

// Turns the outcome into text, so that a read that wrongly succeeds shows up as a plain mismatch
// with "no error". The arrays are local: a test that looks at what a failed read stored must call
// ReadPaletteFile itself.
std::string ReadError(const std::string& path) {
  TRawBytes first{}, second{};
  try {
    ReadPaletteFile(path, first, second);
  } catch (const EInOutError& error) {
    return error.what();
  }
  return "no error";
}

TEST(PaletteFile, OpeningAndSavingReproducesTheFileByteForByte) {
  TTempFolder folder;
  const auto original = CountingBytes(PaletteFileSize, 7);
  TRawBytes first{}, second{};
  const TReadOutcome outcome = ReadPaletteFile(folder.Write("in.col", original), first, second);
  EXPECT_EQ(outcome.PairsStored, 256);
  EXPECT_EQ(outcome.FileSize, 512);
  EXPECT_EQ(first[0], 7);
  EXPECT_EQ(second[0], 8);
  // The last byte is number 511, and 7 + 511 = 518 wraps to 6 in a byte.
  EXPECT_EQ(second[255], static_cast<std::uint8_t>(7 + 511));

  WritePaletteFile(folder / "out.col", DecodePalette(first, second));
  EXPECT_EQ(ReadBytes(folder / "out.col"), original);
}

TEST(PaletteFile, ShortFileLeavesTheEntriesItDoesNotHoldBlack) {
  TTempFolder folder;
  TRawBytes first{}, second{};
  // Fills both arrays with 0xAB first, so that entries left over from an earlier file would show
  // after the short read.
  ReadPaletteFile(folder.Write("full.col", std::vector<std::uint8_t>(512, 0xAB)), first, second);

  const TReadOutcome outcome =
      ReadPaletteFile(folder.Write("short.col", {0xE0, 0x07, 0x1F, 0x00}), first, second);
  EXPECT_EQ(outcome.PairsStored, 2);
  EXPECT_EQ(outcome.FileSize, 4);
  const TPalette palette = DecodePalette(first, second);
  // The bytes E0 07 are the word 0x07E0 with its low byte first: green 63, widened to 252.
  // Likewise 1F 00 is blue 31, widened to 248.
  EXPECT_EQ(palette[0], JoinColor({0, 252, 0}));
  EXPECT_EQ(palette[1], JoinColor({0, 0, 248}));
  for (int i = 2; i < PaletteSize; ++i) ASSERT_EQ(palette[i], 0) << "entry " << i;

  EXPECT_EQ(ReadPaletteFile(folder.Write("empty.col", {}), first, second).PairsStored, 0);
  EXPECT_EQ(DecodePalette(first, second), TPalette{});
}

TEST(PaletteFile, LongFileStoresTheFirst256PairsOnly) {
  TTempFolder folder;
  TRawBytes first{}, second{};
  const auto bytes = CountingBytes(601);  // longer than a palette, and odd
  const TReadOutcome outcome = ReadPaletteFile(folder.Write("long.col", bytes), first, second);
  EXPECT_EQ(outcome.PairsStored, 256);
  EXPECT_EQ(outcome.FileSize, 601);
  EXPECT_EQ(first[255], bytes[510]);
  EXPECT_EQ(second[255], bytes[511]);
}

// Five bytes are two pairs and one byte over. Unlike a short even file, a refused one does not
// have its remaining entries blackened, so the 0x55 put there beforehand must survive.
TEST(PaletteFile, OddFileFailsAfterStoringItsCompletePairs) {
  TTempFolder folder;
  TRawBytes first{}, second{};
  first.fill(0x55);
  second.fill(0x55);
  const std::string odd = folder.Write("odd.col", {1, 2, 3, 4, 5});
  EXPECT_EQ(ReadError(odd), "Read beyond end of file");
  EXPECT_THROW(ReadPaletteFile(odd, first, second), EInOutError);
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(second[1], 4);
  EXPECT_EQ(first[2], 0x55) << "the lone last byte is not stored";
}

// The parser works on bytes in memory, whatever their source.
TEST(PaletteParser, StoresUpTo256PairsAndRefusesOnlyAShortOddContent) {
  struct TCase {
    std::size_t Size;
    int Pairs;
    bool Refused;
  };
  // Oddness matters only below 512 bytes: 511 fails after 255 pairs, while 513 passes because the
  // 256 pairs are complete before the lone byte is reached.
  const TCase cases[] = {{0, 0, false},     {1, 0, true},      {2, 1, false},     {511, 255, true},
                         {512, 256, false}, {513, 256, false}, {1025, 256, false}};
  for (const TCase& c : cases) {
    const auto bytes = CountingBytes(c.Size, 1);
    TRawBytes first{}, second{};
    first.fill(0x55);
    second.fill(0x55);
    try {
      const TReadOutcome outcome = ParsePalette(bytes, first, second);
      EXPECT_FALSE(c.Refused) << c.Size;
      EXPECT_EQ(outcome.PairsStored, c.Pairs) << c.Size;
      EXPECT_EQ(outcome.FileSize, static_cast<long long>(c.Size));
      if (c.Pairs < 256) {
        EXPECT_EQ(first[c.Pairs], 0) << c.Size << ": the rest are black";
      }
    } catch (const EInOutError& error) {
      EXPECT_TRUE(c.Refused) << c.Size << ": " << error.what();
      EXPECT_EQ(std::string(error.what()), "Read beyond end of file");
      // A refused case has at most 255 pairs, so this index stays inside the array.
      EXPECT_EQ(first[c.Pairs], 0x55) << c.Size << ": nothing past the last whole pair";
    }
    // Pair n, counted from 1, comes from bytes 2n - 2 and 2n - 1: for 255 pairs these are bytes
    // 508 and 509.
    if (c.Pairs > 0) {
      EXPECT_EQ(first[c.Pairs - 1], bytes[2 * c.Pairs - 2]) << c.Size;
      EXPECT_EQ(second[c.Pairs - 1], bytes[2 * c.Pairs - 1]) << c.Size;
    }
  }
}

TEST(PaletteFile, ReadFailuresGiveTheUsersMessages) {
  TTempFolder folder;
  const std::string fifo = folder / "pipe.col";
  // Nothing writes to this pipe, and a plain blocking open for reading would wait for a writer, so
  // the test also needs the reader to return at all.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string readOnly = folder.Write("readonly.col", CountingBytes(512));
  ::chmod(readOnly.c_str(), 0444);
  const std::string plainFile = folder.Write("plain", {});
  // A socket, which used to give "I/O error 6" where a FIFO gave "File access denied".
  const std::string socketPath = folder / "socket.col";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the copy stops one byte short of the field, so the path stays
  // terminated.
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  EXPECT_EQ(ReadError(folder / "missing.col"), "File not found");
  EXPECT_EQ(ReadError(folder.Path.string()), "File access denied");
  EXPECT_EQ(ReadError(fifo), "File access denied");
  EXPECT_EQ(ReadError("/dev/zero"), "File access denied");
  EXPECT_EQ(ReadError(socketPath), "File access denied");
  ::close(listener);
  EXPECT_EQ(ReadError(folder / std::string(NAME_MAX + 1, 'x')), "Invalid filename");
  // A plain file used as a folder makes the system report ENOTDIR.
  EXPECT_EQ(ReadError(plainFile + "/inside.col"), "Invalid filename");
  EXPECT_EQ(ReadError(""), "Invalid filename");
  TWithoutFileOverride asAnOrdinaryUser;
  // Mode 0444 still permits reading, so the refusal expected here means that opening a palette
  // asks for write access too. Root would pass over the mode bits, hence the guard above.
  EXPECT_EQ(ReadError(readOnly), "File access denied");
}

TEST(IoErrors, OperatingSystemCodesBecomeTheUsersMessages) {
  const std::pair<int, std::string> cases[] = {
      {ENOENT, "File not found"},
      {ENAMETOOLONG, "Invalid filename"},
      {ENOTDIR, "Invalid filename"},
      {ELOOP, "Invalid filename"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},
      {EACCES, "File access denied"},
      {EPERM, "File access denied"},
      {EROFS, "File access denied"},
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      {EFBIG, "Disk full"},
      {EIO, "I/O error 5"},
      {EXDEV, "I/O error 18"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(EInOutError::FromErrno(code).what(), message) << "errno " << code;
    // Several codes share one message, so the original code must be kept beside it. Codes without
    // a message of their own show their number.
    EXPECT_EQ(EInOutError::FromErrno(code).ErrorCode, code);
  }
}

}  // namespace
