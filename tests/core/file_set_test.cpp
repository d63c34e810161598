// File sets on real files: an old set of tiles, map and palette, then a new set that cannot
// be written whole. Whatever stops it (a full disk, a missing folder, a link to nothing, a
// folder in a file's place, a failure at any system call), every old file keeps its bytes
// and its inode, no file of ours is left, and the message names the file and the cause.
#include "core/file_set.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/io_error.h"
#include "failing_save_calls.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Backups of rewrites in place go to a cache folder of this run's own.
class TPrivateCache : public testing::Environment {
 public:
  void SetUp() override { ::setenv("XDG_CACHE_HOME", Folder.Path.c_str(), 1); }
  TTempFolder Folder;
};
[[maybe_unused]] testing::Environment* const PrivateCache =
    testing::AddGlobalTestEnvironment(new TPrivateCache);

// Everything under a folder as it is: each name with its kind, inode and bytes, or where a
// link points. Two equal snapshots mean nothing was replaced, written or left behind.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string path = entry.path().string();
    struct stat info {};
    ::lstat(path.c_str(), &info);
    std::string what = std::to_string(info.st_ino) + " ";
    if (S_ISLNK(info.st_mode)) {
      what += "link to " + fs::read_symlink(entry.path()).string();
    } else if (!S_ISREG(info.st_mode)) {
      what += "kind " + std::to_string(info.st_mode & S_IFMT);
    } else {
      const std::vector<std::uint8_t> bytes = ReadBytes(path);
      what += std::string(bytes.begin(), bytes.end());
    }
    entries[fs::relative(entry.path(), folder).string()] = what;
  }
  return entries;
}

// Writes the set and tells what came of it: the message (or "no error"), and after it
// whatever is wrong: a file of the old set changed or a file left by a failed write, or a
// file of a written set without its new bytes.
std::string Outcome(const fs::path& folder, const std::vector<TSetFile>& files, TSaveCalls& calls) {
  const std::map<std::string, std::string> before = Snapshot(folder);
  std::string said = "no error";
  try {
    WriteFileSet(files, calls);
  } catch (const EInOutError& error) {
    said = error.what();
  }
  const std::map<std::string, std::string> after = Snapshot(folder);
  if (said == "no error") {
    for (const TSetFile& file : files) {
      if (ReadBytes(file.Path) != file.Bytes) said += " [" + file.Named + " is not new]";
    }
    for (const auto& [name, what] : after) {
      if (name.rfind(TemporaryPrefix, 0) == 0) said += " [" + name + " left]";
    }
    for (const auto& [name, what] : before) {
      const bool link = what.find(" link to ") != std::string::npos;
      if (link && (!after.contains(name) || after.at(name) != what)) {
        said += " [" + name + " is no longer the link it was]";
      }
    }
  } else {
    for (const auto& [name, what] : before) {
      if (!after.contains(name) || after.at(name) != what) said += " [" + name + " changed]";
    }
    for (const auto& [name, what] : after) {
      if (!before.contains(name)) said += " [" + name + " left]";
    }
  }
  return said;
}

std::string Outcome(const fs::path& folder, const std::vector<TSetFile>& files) {
  TSaveCalls calls;
  return Outcome(folder, files, calls);
}

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value) {
  return std::vector<std::uint8_t>(size, value);
}

// The set a screen was exported as before: 8 KiB of tiles, a 2 KiB map, 512 bytes of
// palette words.
void OldSet(const TTempFolder& folder) {
  folder.Write("title.chr", Filled(8 * 1024, 'c'));
  folder.Write("title.map", Filled(2 * 1024, 'm'));
  folder.Write("title.pal", Filled(512, 'p'));
}

// The set written now, named by its files' names.
std::vector<TSetFile> NewSet(const TTempFolder& folder, std::size_t tiles, std::size_t map,
                             const std::string& mapPath = "title.map") {
  return {{folder / "title.chr", Filled(tiles, 'C'), "title.chr"},
          {folder / mapPath, Filled(map, 'M'), "title.map"},
          {folder / "title.pal", Filled(512, 'P'), "title.pal"}};
}

struct TSetCase {
  const char* Name;
  bool OnSmallDisk;  // in a 96 KiB tmpfs of the folder's own
  // Lays out the old files; returns the set to write and what writing it must say.
  std::function<std::pair<std::vector<TSetFile>, std::string>(const TTempFolder&)> Arrange;
};

std::vector<TSetCase> SetCases() {
  return {
      {"a map in a folder that does not exist", false,
       [](const TTempFolder& f) {
         OldSet(f);
         return std::pair{NewSet(f, 16 * 1024, 2048, "gone/title.map"),
                          "title.map: the folder " + (f / "gone") + " does not exist"};
       }},
      {"a map named through a link to nothing", false,
       [](const TTempFolder& f) {
         OldSet(f);
         fs::remove(f / "title.map");
         fs::create_symlink("nowhere.map", f / "title.map");
         return std::pair{NewSet(f, 16 * 1024, 2048),
                          std::string("title.map is a link to nowhere.map, which does not exist")};
       }},
      {"a FIFO in the map's place", false,
       [](const TTempFolder& f) {
         OldSet(f);
         fs::remove(f / "title.map");
         ::mkfifo((f / "title.map").c_str(), 0600);
         return std::pair{NewSet(f, 16 * 1024, 2048), std::string("title.map: File access denied")};
       }},
      {"a folder in the map's place", false,
       [](const TTempFolder& f) {
         OldSet(f);
         fs::remove(f / "title.map");
         fs::create_directory(f / "title.map");
         return std::pair{NewSet(f, 16 * 1024, 2048), std::string("title.map is a folder")};
       }},
      // The tiles' new file takes most of the disk; the map's cannot be written beside it.
      // Replaced one by one, the tiles would already be new when the map fails.
      {"a full disk", true,
       [](const TTempFolder& f) {
         OldSet(f);
         return std::pair{NewSet(f, 64 * 1024, 32 * 1024), std::string("title.map: Disk full")};
       }},
      {"a set of old and new files, a hard link and a link to a file among them", false,
       [](const TTempFolder& f) {
         f.Write("title.chr", Filled(8 * 1024, 'c'));
         f.Write("title.map", Filled(2 * 1024, 'm'));
         fs::create_hard_link(f / "title.map", f / "screen.map");
         f.Write("real.pal", Filled(512, 'p'));
         fs::create_symlink("real.pal", f / "title.pal");
         return std::pair{NewSet(f, 16 * 1024, 2048), std::string("no error")};
       }},
  };
}

TEST(FileSet, AFailureAnywhereLeavesTheOldSetWhole) {
  for (const TSetCase& c : SetCases()) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    if (!c.OnSmallDisk) {
      const auto [files, said] = c.Arrange(folder);
      EXPECT_EQ(Outcome(folder.Path, files), said);
      continue;
    }
    // The tmpfs is mounted in a private mount namespace of a child process, which tells
    // what came of the write through a pipe. Needs the right to make namespaces (root in
    // CI); skipped without it.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(channel[0]);
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tinvar-small", folder.Path.c_str(), "tmpfs", 0, "size=96k") != 0) {
        ::_exit(77);
      }
      const auto [files, said] = c.Arrange(folder);
      const std::string outcome = Outcome(folder.Path, files) + "\n" + said;
      [[maybe_unused]] const ssize_t ignored = ::write(channel[1], outcome.data(), outcome.size());
      ::_exit(0);
    }
    ::close(channel[1]);
    std::string told;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) told.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
      std::printf("skipped: cannot mount a private tmpfs here\n");
      continue;
    }
    const std::size_t line = told.find('\n');
    ASSERT_NE(line, std::string::npos) << told;
    EXPECT_EQ(told.substr(0, line), told.substr(line + 1));
  }
}

// The old set at a failure of any system call: the tiles plain with an attribute to keep
// (replaced), the map with a second name (rewritten in place), the palette new.
std::vector<TSetFile> SeamLayout(const TTempFolder& folder) {
  const std::string tiles = folder.Write("title.chr", Filled(8 * 1024, 'c'));
  ::setxattr(tiles.c_str(), "user.note", "kept", 4, 0);
  fs::create_hard_link(folder.Write("title.map", Filled(2 * 1024, 'm')), folder / "screen.map");
  return NewSet(folder, 16 * 1024, 2048);
}

TEST(FileSet, AFailureAtAnyCallOfAnyFileLeavesTheOldSetWhole) {
  std::vector<std::string> callsOfAWrite;
  {
    TTempFolder folder;
    TFailingCalls counting(0, 0, false);
    ASSERT_EQ(Outcome(folder.Path, SeamLayout(folder), counting), "no error");
    EXPECT_EQ(ReadBytes(folder / "screen.map"), Filled(2048, 'M'));
    callsOfAWrite = counting.Names;
  }
  for (const bool shortWrites : {false, true}) {
    for (const auto& [errnum, cause] :
         {std::pair{ENOSPC, "Disk full"}, std::pair{EIO, "I/O error 5"}}) {
      for (std::size_t failAt = 1; failAt <= callsOfAWrite.size(); ++failAt) {
        SCOPED_TRACE(callsOfAWrite[failAt - 1] + " (call " + std::to_string(failAt) + ")" +
                     (shortWrites ? ", short writes" : "") + ", " + cause);
        TTempFolder folder;
        const std::vector<TSetFile> files = SeamLayout(folder);
        TFailingCalls calls(static_cast<int>(failAt), errnum, shortWrites);
        const std::string outcome = Outcome(folder.Path, files, calls);
        if (outcome == "no error") {
          // A step the write gets past: closing the probe of an old file, or one that
          // rewriting in place does without.
          EXPECT_EQ(ReadBytes(folder / "screen.map"), Filled(2048, 'M'));
          continue;
        }
        bool named = false;
        for (const TSetFile& file : files) named = named || outcome == file.Named + ": " + cause;
        EXPECT_TRUE(named) << outcome;
      }
    }
  }
}

TEST(FileSet, RefusesNamesBeforeWritingAny) {
  TTempFolder folder;
  OldSet(folder);
  const std::vector<TSetFile> twice = {{folder / "title.chr", Filled(16, 'C'), "title.chr"},
                                       {folder / "./title.chr", Filled(16, 'D'), "again.chr"}};
  EXPECT_EQ(Outcome(folder.Path, twice), "title.chr and again.chr are one file");
}

}  // namespace
