/*
 * Checks how palette files are read, parsed and saved, and what the user is told when that fails.
 * A read splits the file's byte pairs into two arrays, which DecodePalette turns into colours; a
 * save encodes the colours again and replaces the old file. Saving makes its system calls through
 * TSaveCalls, so TFailingCalls can make any counted step fail and the tests can look at what is
 * left on disk. Tests that touch files work in a TTempFolder, whose list of names shows whether a
 * temporary file stayed behind.
 */
#include "core/palette_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>

#include "core/io_error.h"
#include "temp_folder.h"
#include "without_file_override.h"

namespace {

// Turns the exception into its text so that a test can compare it in one line. Only EInOutError is
// caught; another exception type would fail the test.
std::string ReadError(const std::string& path) {
  TRawBytes first{}, second{};
  try {
    ReadPaletteFile(path, first, second);
  } catch (const EInOutError& error) {
    return error.what();
  }
  return "no error";
}

// The caller passes the system calls, plain or failing. The "no error" text is also what the
// failure test below looks for to recognise a save that went through.
std::string SaveError(const std::string& path, const TPalette& palette, TSaveCalls& calls) {
  try {
    WritePaletteFile(path, palette, calls);
  } catch (const EInOutError& error) {
    return error.what();
  }
  return "no error";
}

// Neighbouring entries differ in every channel, and blue wraps at 256: entry 37 gets 37, 218 and
// 259 - 256 = 3. The file holds fewer bits than this, so tests compare the encoded bytes, not the
// colours.
TPalette Rainbow() {
  TPalette palette{};
  for (int i = 0; i < PaletteSize; ++i)
    palette[i] = JoinColor({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
  return palette;
}

// Copied into a vector so that it compares directly with what ReadBytes returns.
std::vector<std::uint8_t> Encoded(const TPalette& palette) {
  const auto bytes = EncodePalette(palette);
  return {bytes.begin(), bytes.end()};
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
  // The last byte is 7 + 511 = 518, which wraps to 6 in eight bits.
  EXPECT_EQ(second[255], static_cast<std::uint8_t>(7 + 511));

  WritePaletteFile(folder / "out.col", DecodePalette(first, second));
  EXPECT_EQ(ReadBytes(folder / "out.col"), original);
}

TEST(PaletteFile, ShortFileLeavesTheEntriesItDoesNotHoldBlack) {
  TTempFolder folder;
  TRawBytes first{}, second{};
  // Fills both arrays with 0xAB first, so that entries the short file does not reach would show
  // old bytes if the reader failed to clear them.
  ReadPaletteFile(folder.Write("full.col", std::vector<std::uint8_t>(512, 0xAB)), first, second);

  const TReadOutcome outcome =
      ReadPaletteFile(folder.Write("short.col", {0xE0, 0x07, 0x1F, 0x00}), first, second);
  EXPECT_EQ(outcome.PairsStored, 2);
  EXPECT_EQ(outcome.FileSize, 4);
  const TPalette palette = DecodePalette(first, second);
  // The low byte comes first: E0 07 is 0x07E0, the six green bits all set, 63 * 4 = 252. 1F 00 is
  // 0x001F, the five blue bits, 31 * 8 = 248.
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

TEST(PaletteFile, OddFileFailsAfterStoringItsCompletePairs) {
  TTempFolder folder;
  TRawBytes first{}, second{};
  // 0x55 is neither in the file nor the zero of a black entry, so it shows which entries were left
  // alone. A refused file does not have its remaining entries blackened, unlike a short even one.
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
  // Pairs counts the whole pairs stored even when the content is refused: 511 bytes store 255
  // pairs and then fail on the lone last byte. 513 passes, as everything past byte 512 is ignored.
  struct TCase {
    std::size_t Size;
    int Pairs;
    bool Refused;
  };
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
      // With 256 pairs stored there is no entry after the last one to look at.
      if (c.Pairs < 256) {
        EXPECT_EQ(first[c.Pairs], 0) << c.Size << ": the rest are black";
      }
    } catch (const EInOutError& error) {
      EXPECT_TRUE(c.Refused) << c.Size << ": " << error.what();
      EXPECT_EQ(std::string(error.what()), "Read beyond end of file");
      EXPECT_EQ(first[c.Pairs], 0x55) << c.Size << ": nothing past the last whole pair";
    }
    if (c.Pairs > 0) {
      EXPECT_EQ(first[c.Pairs - 1], bytes[2 * c.Pairs - 2]) << c.Size;
      EXPECT_EQ(second[c.Pairs - 1], bytes[2 * c.Pairs - 1]) << c.Size;
    }
  }
}

TEST(PaletteFile, ReadFailuresGiveTheUsersMessages) {
  TTempFolder folder;
  // The pipe has no writer, so a reader that opened it and waited would hang here instead of
  // failing.
  const std::string fifo = folder / "pipe.col";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string readOnly = folder.Write("readonly.col", CountingBytes(512));
  ::chmod(readOnly.c_str(), 0444);
  const std::string plainFile = folder.Write("plain", {});

  EXPECT_EQ(ReadError(folder / "missing.col"), "File not found");
  EXPECT_EQ(ReadError(folder.Path.string()), "File access denied");
  EXPECT_EQ(ReadError(fifo), "File access denied");
  EXPECT_EQ(ReadError("/dev/zero"), "File access denied");
  EXPECT_EQ(ReadError(folder / std::string(NAME_MAX + 1, 'x')), "Invalid filename");
  EXPECT_EQ(ReadError(plainFile + "/inside.col"), "Invalid filename");
  EXPECT_EQ(ReadError(""), "Invalid filename");
  // Mode 0444 still allows reading, so the refusal expected next comes from a file that cannot be
  // written. Root passes such permission checks, hence the override is given up first.
  TWithoutFileOverride asAnOrdinaryUser;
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
    // Several codes share one message and the unlisted ones show their number, but ErrorCode keeps
    // the exact code in each case.
    EXPECT_EQ(EInOutError::FromErrno(code).what(), message) << "errno " << code;
    EXPECT_EQ(EInOutError::FromErrno(code).ErrorCode, code);
  }
}

TEST(SafeSave, ReplacesAFileKeepingItsPermissionsAndFollowsSymlinks) {
  TTempFolder folder;
  const std::string target = folder.Write("sea.col", CountingBytes(512));
  ::chmod(target.c_str(), 0640);
  ASSERT_EQ(::symlink("sea.col", (folder / "link.col").c_str()), 0);

  WritePaletteFile(folder / "link.col", Rainbow());

  EXPECT_EQ(ReadBytes(target), Encoded(Rainbow()));
  struct stat info {};
  // lstat looks at the link itself and stat at the file behind it. A save that renamed its new
  // file onto the link's own path would turn the link into a plain file and leave sea.col old.
  ASSERT_EQ(::lstat((folder / "link.col").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link survives";
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Names().size(), 2u) << "no temporary file is left";
}

TEST(SafeSave, WritesAnyBytesExactly) {
  TTempFolder folder;
  // The zero byte, the newline and 0xFF would show any treatment of the content as text.
  const std::vector<std::uint8_t> text = {'G', 'I', 'M', 'P', '\n', 0, 0xFF};
  WriteFileSafely(folder / "any.gpl", text);
  EXPECT_EQ(ReadBytes(folder / "any.gpl"), text);
  WriteFileSafely(folder / "any.gpl", std::vector<std::uint8_t>{});
  EXPECT_TRUE(ReadBytes(folder / "any.gpl").empty()) << "an empty file replaces it too";
}

TEST(SafeSave, RefusesWhatCannotBeReplacedAndLeavesItAlone) {
  TTempFolder folder;
  const std::string locked = folder.Write("locked.col", CountingBytes(512));
  ::chmod(locked.c_str(), 0444);
  TSaveCalls calls;
  EXPECT_EQ(SaveError(folder.Path.string(), Rainbow(), calls), "File access denied");
  EXPECT_EQ(SaveError(folder / "no/such/folder.col", Rainbow(), calls), "File not found");
  EXPECT_EQ(SaveError("", Rainbow(), calls), "Invalid filename");
  {
    TWithoutFileOverride asAnOrdinaryUser;
    // Renaming over a file needs rights on the folder only, so a read-only file is protected just
    // when the save checks the file itself.
    EXPECT_EQ(SaveError(locked, Rainbow(), calls), "File access denied");
  }
  EXPECT_EQ(ReadBytes(locked), CountingBytes(512));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"locked.col"});
}

// Fails one chosen system call of a save; a short write first writes half of what it is given.
class TFailingCalls : public TSaveCalls {
 public:
  // Calls are counted from 1, so a failAt of 0 lets every call through and merely counts them.
  TFailingCalls(int failAt, int errnum, bool shortWrites)
      : FailAt(failAt), Errnum(errnum), ShortWrites(shortWrites) {}

  int Open(const char* path, int flags, mode_t mode) override {
    return Fails() ? -1 : TSaveCalls::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    if (Fails()) return -1;
    // A single byte is written whole, because half of it would be 0 and a loop writing the rest
    // would not advance. Offered 512 bytes and then each remainder, this takes 256, 128 and so on
    // down to 2, 1 and 1.
    return TSaveCalls::Write(fd, data, ShortWrites && size > 1 ? size / 2 : size);
  }
  int Fchmod(int fd, mode_t mode) override { return Fails() ? -1 : TSaveCalls::Fchmod(fd, mode); }
  int Fsync(int fd) override { return Fails() ? -1 : TSaveCalls::Fsync(fd); }
  int Close(int fd) override {
    // A failed close still releases the descriptor, as on Linux.
    const bool fails = Fails();
    const int result = TSaveCalls::Close(fd);
    return fails ? -1 : result;
  }
  int Rename(const char* from, const char* to) override {
    return Fails() ? -1 : TSaveCalls::Rename(from, to);
  }
  // Cleaning up never fails: only one call of a save fails.
  int Unlink(const char* path) override { return TSaveCalls::Unlink(path); }

  int Calls = 0;

 private:
  // Counts the call whether or not it fails, and sets errno as a real failing call would, since
  // the save builds its message from it.
  bool Fails() {
    if (++Calls != FailAt) return false;
    errno = Errnum;
    return true;
  }
  int FailAt;
  int Errnum;
  bool ShortWrites;
};

TEST(SafeSave, AFailureAtAnyStepLeavesTheOldFileIntactAndNoTemporaryFile) {
  for (const bool shortWrites : {false, true}) {
    for (const auto& [errnum, message] :
         {std::pair{ENOSPC, "Disk full"}, std::pair{EIO, "I/O error 5"}}) {
      int callsOfASave = 0;
      {
        TTempFolder folder;
        // A trial run that fails nothing, to learn how many calls a save makes; the loop below
        // then fails each of them in turn without a fixed number to keep up to date.
        TFailingCalls counting(0, 0, shortWrites);
        WritePaletteFile(folder.Write("sea.col", CountingBytes(512)), Rainbow(), counting);
        callsOfASave = counting.Calls;
      }
      int failedSaves = 0;
      for (int failAt = 1; failAt <= callsOfASave; ++failAt) {
        SCOPED_TRACE("call " + std::to_string(failAt) + (shortWrites ? ", short writes" : ""));
        TTempFolder folder;
        const std::string target = folder.Write("sea.col", CountingBytes(512));
        TFailingCalls calls(failAt, errnum, shortWrites);
        const std::string error = SaveError(target, Rainbow(), calls);
        if (error == "no error") {
          // Only closing the probe of the old file may fail unnoticed: nothing was written to it.
          EXPECT_EQ(ReadBytes(target), Encoded(Rainbow()));
        } else {
          ++failedSaves;
          EXPECT_EQ(error, message);
          EXPECT_EQ(ReadBytes(target), CountingBytes(512));
        }
        // Holds whether the save failed or went through: the target is there and nothing else.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"sea.col"});
      }
      // Probe, create, chmod, write (twice or more when short), sync, close, rename.
      EXPECT_GE(failedSaves, shortWrites ? 8 : 6);
    }
  }
}

// On a really full filesystem: a 16 KiB tmpfs mounted in a private mount namespace of a child
// process. Needs the right to make namespaces (root in CI); skipped without it.
TEST(SafeSave, OnAFullDiskSaysDiskFullAndKeepsTheOldFile) {
  TTempFolder folder;
  // The child does the mounting so that the test process keeps its own view of the filesystem. It
  // reports through its exit code and leaves by _exit, which skips the destructors and exit
  // handlers it shares with the parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Making the mounts private comes before mounting the tmpfs; where mounts are shared, it would
    // otherwise appear outside the child too.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tinvar-full", folder.Path.c_str(), "tmpfs", 0, "size=16k") != 0) {
      ::_exit(77);
    }
    // Written before the filler, while there is still room for it.
    const std::string target = folder.Write("sea.col", CountingBytes(512));
    {
      std::ofstream filler(folder / "filler", std::ios::binary);
      const std::vector<char> block(1024, 'x');
      // Flushing after each block brings the full disk to light inside the loop, which ends at the
      // first write that fails.
      while (filler.write(block.data(), block.size()) && filler.flush()) {
      }
    }
    TSaveCalls calls;
    const bool diskFull = SaveError(target, Rainbow(), calls) == "Disk full";
    const bool intact = ReadBytes(target) == CountingBytes(512);
    // The two names are sea.col and the filler; a third would be a temporary file left behind.
    const bool clean = folder.Names().size() == 2;
    ::_exit(diskFull && intact && clean ? 0 : 1 + diskFull + 2 * intact + 4 * clean);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The checks give 0 when all hold and 1 to 7 otherwise, so 77 can only mean that the mount was
  // refused. An exit code of 4, for example, is 1 + 1 + 2: the message and the old file were
  // right, but a stray file remained.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a private tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 + disk full(1) + intact(2) + clean(4)";
}

}  // namespace
