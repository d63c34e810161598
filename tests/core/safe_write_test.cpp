// The safe writer on real files: a save replaces the file only when the new one keeps
// everything the old one was (owner, group, permission bits, ACL, attributes, links), and
// otherwise rewrites it in place; a failure at any system call leaves the old bytes and no
// stray file; a save killed at any moment leaves a complete file.
#include "core/safe_write.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include "core/io_error.h"
#include "core/palette_file.h"
#include "failing_save_calls.h"
#include "temp_folder.h"
#include "without_file_override.h"

namespace {

// Backups of rewrites in place go to a cache folder of this run's own.
class TPrivateCache : public testing::Environment {
 public:
  void SetUp() override { ::setenv("XDG_CACHE_HOME", Folder.Path.c_str(), 1); }
  TTempFolder Folder;
};
[[maybe_unused]] testing::Environment* const PrivateCache =
    testing::AddGlobalTestEnvironment(new TPrivateCache);

// The backups a process of the given id made.
std::vector<std::string> Backups(pid_t pid) {
  const std::string prefix = TemporaryPrefix + std::to_string(pid) + "-";
  std::vector<std::string> names;
  std::error_code ignored;
  const std::string folder = std::string(std::getenv("XDG_CACHE_HOME")) + "/tinvar/rewrites";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) {
      names.push_back(entry.path().string());
    }
  }
  return names;
}

const std::vector<std::uint8_t> Old = CountingBytes(512, 7);
const std::vector<std::uint8_t> New = CountingBytes(512, 100);

std::string SaveError(const std::string& path, std::span<const std::uint8_t> bytes,
                      TSaveCalls& calls) {
  try {
    WriteFileSafely(path, bytes, calls);
  } catch (const EInOutError& error) {
    return error.what();
  }
  return "no error";
}

std::string SaveError(const std::string& path, std::span<const std::uint8_t> bytes = New) {
  TSaveCalls calls;
  return SaveError(path, bytes, calls);
}

// Who saves: root, or another user with the given groups.
struct TUser {
  uid_t Uid;
  gid_t Gid;
  std::vector<gid_t> Groups;
};

// Saves as that user in a child process, and returns what the save said.
std::string SaveAs(const TUser& user, const std::string& path) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string said = "could not become the user";
    if (::setgroups(user.Groups.size(), user.Groups.data()) == 0 &&
        ::setresgid(user.Gid, user.Gid, user.Gid) == 0 &&
        ::setresuid(user.Uid, user.Uid, user.Uid) == 0) {
      said = SaveError(path);
    }
    [[maybe_unused]] const ssize_t ignored = ::write(channel[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(channel[0]);
  ::waitpid(child, nullptr, 0);
  return said;
}

struct stat StatOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info;
}

std::string Run(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// Files in the folder besides the ones the case made.
std::vector<std::string> StrayFiles(const TTempFolder& folder) {
  std::vector<std::string> strays;
  for (const std::string& name : folder.Names()) {
    if (name.rfind(TemporaryPrefix, 0) == 0) strays.push_back(name);
  }
  return strays;
}

// One finding: how the files are laid out, who saves which path, what the save says, and
// what must hold afterwards.
struct TCase {
  const char* Name;
  std::function<std::string(TTempFolder&)> Arrange;  // returns the path to save
  std::optional<TUser> Saver;                        // none: root, in this process
  std::string Said;
  std::function<void(TTempFolder&, const std::string&)> Check;
};

const TUser Ada{1001, 2000, {2000}};
const TUser Bob{1002, 2000, {2000}};
constexpr uid_t Nobody = 65534;

// The folder and the file, owned and moded as given; other users may reach the folder.
std::string OwnedFile(TTempFolder& folder, const std::string& name, uid_t uid, gid_t gid,
                      mode_t mode, mode_t folderMode = 0775, uid_t folderUid = 1001,
                      gid_t folderGid = 2000) {
  ::chmod(folder.Path.c_str(), folderMode);
  EXPECT_EQ(::chown(folder.Path.c_str(), folderUid, folderGid), 0);
  const std::string path = folder.Write(name, Old);
  EXPECT_EQ(::chown(path.c_str(), uid, gid), 0);
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

void ExpectOwnerGroupMode(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
  const struct stat info = StatOf(path);
  EXPECT_EQ(info.st_uid, uid);
  EXPECT_EQ(info.st_gid, gid);
  EXPECT_EQ(info.st_mode & 07777, mode);
}

std::vector<TCase> Findings() {
  return {
      {"a setuid file of another owner keeps its owner and its bits",
       [](TTempFolder& f) { return OwnedFile(f, "own.col", Nobody, Nobody, 04755, 0755, 0, 0); },
       std::nullopt, "no error",
       [](TTempFolder&, const std::string& p) { ExpectOwnerGroupMode(p, Nobody, Nobody, 04755); }},
      {"a group member's save keeps the owner and group",
       [](TTempFolder& f) { return OwnedFile(f, "shared.col", 1001, 2000, 0660); }, Bob, "no error",
       [](TTempFolder&, const std::string& p) { ExpectOwnerGroupMode(p, 1001, 2000, 0660); }},
      {"an ACL and extended attributes are kept",
       [](TTempFolder& f) {
         const std::string p = f.Write("acl.col", Old);
         ::chmod(p.c_str(), 0640);
         EXPECT_EQ(Run("setfacl -m u:nobody:rw " + Quoted(p)), "");
         EXPECT_EQ(::setxattr(p.c_str(), "user.note", "kept", 4, 0), 0);
         return p;
       },
       std::nullopt, "no error",
       [](TTempFolder&, const std::string& p) {
         EXPECT_NE(Run("getfacl -c " + Quoted(p)).find("user:nobody:rw-"), std::string::npos);
         EXPECT_NE(Run("getfacl -c " + Quoted(p)).find("group::r--"), std::string::npos);
         char value[8] = {};
         EXPECT_EQ(::getxattr(p.c_str(), "user.note", value, sizeof value), 4);
         EXPECT_STREQ(value, "kept");
       }},
      {"a hard link sees the new bytes",
       [](TTempFolder& f) {
         const std::string p = f.Write("h1.col", Old);
         EXPECT_EQ(::link(p.c_str(), (f / "h2.col").c_str()), 0);
         return p;
       },
       std::nullopt, "no error",
       [](TTempFolder& f, const std::string& p) {
         EXPECT_EQ(ReadBytes(f / "h2.col"), New);
         EXPECT_EQ(StatOf(p).st_nlink, 2u);
       }},
      {"a dangling symlink is refused and stays as it was",
       [](TTempFolder& f) {
         EXPECT_EQ(::symlink("gone.col", (f / "dangling.col").c_str()), 0);
         return f / "dangling.col";
       },
       std::nullopt, "File not found",
       [](TTempFolder& f, const std::string&) {
         EXPECT_EQ(f.Names(), std::vector<std::string>{"dangling.col"});
       }},
      {"a symlink loop is refused",
       [](TTempFolder& f) {
         EXPECT_EQ(::symlink("b.col", (f / "a.col").c_str()), 0);
         EXPECT_EQ(::symlink("a.col", (f / "b.col").c_str()), 0);
         return f / "a.col";
       },
       std::nullopt, "Invalid filename",
       [](TTempFolder& f, const std::string& p) {
         struct stat info {};
         EXPECT_EQ(::lstat(p.c_str(), &info), 0);
         EXPECT_TRUE(S_ISLNK(info.st_mode));
         EXPECT_EQ(f.Names().size(), 2u);
       }},
      {"a symlink to a file is written through and stays a link",
       [](TTempFolder& f) {
         f.Write("real.col", Old);
         EXPECT_EQ(::symlink("real.col", (f / "link.col").c_str()), 0);
         return f / "link.col";
       },
       std::nullopt, "no error",
       [](TTempFolder& f, const std::string& p) {
         struct stat info {};
         EXPECT_EQ(::lstat(p.c_str(), &info), 0);
         EXPECT_TRUE(S_ISLNK(info.st_mode));
         EXPECT_EQ(ReadBytes(f / "real.col"), New);
       }},
      {"a name of 255 bytes",
       [](TTempFolder& f) { return f.Write(std::string(251, 'n') + ".col", Old); }, std::nullopt,
       "no error", nullptr},
      {"a name of 238 bytes", [](TTempFolder& f) { return f.Write(std::string(238, 'm'), Old); },
       std::nullopt, "no error", nullptr},
      {"a name that is not UTF-8", [](TTempFolder& f) { return f.Write("caf\xE9\xFF.col", Old); },
       std::nullopt, "no error", nullptr},
      {"a writable file in a folder the user may not write",
       [](TTempFolder& f) { return OwnedFile(f, "fixed.col", 1001, 2000, 0660, 0555); }, Bob,
       "no error",
       [](TTempFolder&, const std::string& p) { ExpectOwnerGroupMode(p, 1001, 2000, 0660); }},
      {"a writable file in a sticky folder of someone else's",
       [](TTempFolder& f) { return OwnedFile(f, "sticky.col", 1001, 2000, 0660, 01777, 0, 0); },
       Bob, "no error",
       [](TTempFolder&, const std::string& p) { ExpectOwnerGroupMode(p, 1001, 2000, 0660); }},
      {"a file the user may only read is refused",
       [](TTempFolder& f) { return OwnedFile(f, "mine.col", 1001, 2000, 0640); }, Bob,
       "File access denied", nullptr},
      {"a FIFO is refused without being opened",
       [](TTempFolder& f) {
         EXPECT_EQ(::mkfifo((f / "pipe.col").c_str(), 0600), 0);
         return f / "pipe.col";
       },
       std::nullopt, "File access denied",
       [](TTempFolder&, const std::string& p) { EXPECT_TRUE(S_ISFIFO(StatOf(p).st_mode)); }},
      {"a folder is refused", [](TTempFolder& f) { return f.Path.string(); }, std::nullopt,
       "File access denied", nullptr},
      {"a new file gets the usual permissions", [](TTempFolder& f) { return f / "new.col"; },
       std::nullopt, "no error",
       [](TTempFolder&, const std::string& p) {
         const mode_t mask = ::umask(0);
         ::umask(mask);
         EXPECT_EQ(StatOf(p).st_mode & 07777, 0666 & ~mask);
       }},
  };
}

TEST(SafeSave, EveryFindingGivesTheSoundResult) {
  for (const TCase& c : Findings()) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    const std::string path = c.Arrange(folder);
    struct stat before {};
    const bool existed = ::lstat(path.c_str(), &before) == 0 && S_ISREG(StatOf(path).st_mode);
    const std::string said = c.Saver ? SaveAs(*c.Saver, path) : SaveError(path);
    EXPECT_EQ(said, c.Said);
    if (said == "no error") {
      EXPECT_EQ(ReadBytes(path), New);
    } else if (existed) {
      EXPECT_EQ(ReadBytes(path), Old) << "a refused save changes nothing";
    }
    if (c.Check) c.Check(folder, path);
    EXPECT_EQ(StrayFiles(folder), std::vector<std::string>{});
    ::chmod(folder.Path.c_str(), 0700);  // so that the folder can be removed
  }
}

TEST(SafeSave, ReadsBackAfterEverySaveOfLongNames) {
  TTempFolder folder;
  for (const std::size_t length : {238u, 247u, 255u}) {
    const std::string path = folder / std::string(length, 'x');
    for (int save = 0; save < 8; ++save) {
      const auto bytes = CountingBytes(512, static_cast<std::uint8_t>(save));
      ASSERT_EQ(SaveError(path, bytes), "no error") << length << " bytes, save " << save;
      ASSERT_EQ(ReadBytes(path), bytes);
    }
  }
}

// A file bind-mounted over the target cannot be renamed over: it is rewritten in place.
// Needs the right to make a private mount namespace (root in CI); skipped without it.
TEST(SafeSave, ABindMountedTargetIsRewrittenInPlace) {
  TTempFolder folder;
  const std::string source = folder.Write("source.col", Old);
  const std::string target = folder.Write("target.col", Old);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      ::_exit(77);
    }
    const bool saved = SaveError(target) == "no error";
    const bool both = ReadBytes(target) == New && ReadBytes(source) == New;
    ::_exit(saved && both ? 0 : 1 + saved + 2 * both);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot bind-mount here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 + saved(1) + both show the new bytes(2)";
  EXPECT_EQ(StrayFiles(folder), std::vector<std::string>{});
}

// The layouts a save can meet: a plain file (replaced), one with an attribute (whose copy
// is part of the save) and a hard-linked one (rewritten in place, old bytes put back).
std::string Layout(TTempFolder& folder, int layout) {
  const std::string target = folder.Write("sea.col", Old);
  if (layout == 1) ::setxattr(target.c_str(), "user.note", "kept", 4, 0);
  if (layout == 2) ::link(target.c_str(), (folder / "other.col").c_str());
  return target;
}

TEST(SafeSave, AFailureAtAnyCallLeavesTheOldBytesAndNoStrayFile) {
  for (const int layout : {0, 1, 2}) {
    for (const bool shortWrites : {false, true}) {
      for (const auto& [errnum, message] :
           {std::pair{ENOSPC, "Disk full"}, std::pair{EIO, "I/O error 5"}}) {
        std::vector<std::string> callsOfASave;
        {
          TTempFolder folder;
          TFailingCalls counting(0, 0, shortWrites);
          WriteFileSafely(Layout(folder, layout), New, counting);
          callsOfASave = counting.Names;
          EXPECT_EQ(counting.CreateModes, std::vector<mode_t>{0600})
              << "a new file, or the backup of a rewrite in place, is made private";
        }
        for (std::size_t failAt = 1; failAt <= callsOfASave.size(); ++failAt) {
          SCOPED_TRACE("layout " + std::to_string(layout) + ", " + callsOfASave[failAt - 1] +
                       " (call " + std::to_string(failAt) + ")" +
                       (shortWrites ? ", short writes" : ""));
          TTempFolder folder;
          const std::string target = Layout(folder, layout);
          TFailingCalls calls(static_cast<int>(failAt), errnum, shortWrites);
          const std::string error = SaveError(target, New, calls);
          if (error == "no error") {
            // Closing the probe of the old file, or a step that rewriting in place gets past.
            EXPECT_EQ(ReadBytes(target), New);
          } else {
            EXPECT_EQ(error, message);
            EXPECT_EQ(ReadBytes(target), Old);
          }
          if (layout == 2) {
            EXPECT_EQ(ReadBytes(folder / "other.col"), ReadBytes(target));
          }
          EXPECT_EQ(StrayFiles(folder), std::vector<std::string>{});
        }
      }
    }
  }
}

// Saves killed at random moments: the target is always one whole palette, the old or the
// new, and what a killed save left is gone after the next one.
TEST(SafeSave, SavesKilledAtRandomMomentsLeaveACompleteFile) {
  TTempFolder folder;
  const std::string target = folder.Write("sea.col", Old);
  std::mt19937 random(20261214);
  for (int round = 0; round < 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int save = 0;; ++save) WriteFileSafely(target, save % 2 == 0 ? New : Old);
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const auto bytes = ReadBytes(target);
    ASSERT_TRUE(bytes == Old || bytes == New) << "round " << round << ": " << bytes.size();
    ASSERT_LE(StrayFiles(folder).size(), 1u) << "round " << round << ": leftovers pile up";
  }
  ASSERT_EQ(SaveError(target), "no error");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"sea.col"});
}

// On a really full filesystem: a 16 KiB tmpfs mounted in a private mount namespace of a child
// process. Needs the right to make namespaces (root in CI); skipped without it.
TEST(SafeSave, OnAFullDiskSaysDiskFullAndKeepsTheOldFile) {
  TTempFolder folder;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tinvar-full", folder.Path.c_str(), "tmpfs", 0, "size=16k") != 0) {
      ::_exit(77);
    }
    const std::string target = folder.Write("sea.col", Old);
    {
      std::ofstream filler(folder / "filler", std::ios::binary);
      const std::vector<char> block(1024, 'x');
      while (filler.write(block.data(), block.size()) && filler.flush()) {
      }
    }
    const bool diskFull = SaveError(target) == "Disk full";
    const bool intact = ReadBytes(target) == Old;
    const bool clean = folder.Names().size() == 2;
    ::_exit(diskFull && intact && clean ? 0 : 1 + diskFull + 2 * intact + 4 * clean);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a private tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 + disk full(1) + intact(2) + clean(4)";
}

TEST(SafeSave, WritesAnyBytesExactly) {
  TTempFolder folder;
  const std::vector<std::uint8_t> text = {'G', 'I', 'M', 'P', '\n', 0, 0xFF};
  ASSERT_EQ(SaveError(folder / "any.gpl", text), "no error");
  EXPECT_EQ(ReadBytes(folder / "any.gpl"), text);
  ASSERT_EQ(SaveError(folder / "any.gpl", std::vector<std::uint8_t>{}), "no error");
  EXPECT_TRUE(ReadBytes(folder / "any.gpl").empty()) << "an empty file replaces it too";
}

TEST(SafeSave, RefusesWhatCannotBeNamedOrReached) {
  TTempFolder folder;
  EXPECT_EQ(SaveError(folder / "no/such/folder.col"), "File not found");
  EXPECT_EQ(SaveError(""), "Invalid filename");
  EXPECT_EQ(SaveError(folder / std::string(NAME_MAX + 1, 'x')), "Invalid filename");
  const std::string locked = folder.Write("locked.col", Old);
  ::chmod(locked.c_str(), 0444);
  {
    TWithoutFileOverride asAnOrdinaryUser;
    EXPECT_EQ(SaveError(locked), "File access denied");
  }
  EXPECT_EQ(ReadBytes(locked), Old);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"locked.col"});
}

// A process killed between writing a hard-linked file in place and truncating it leaves the
// new bytes over the old ones with the old tail after them; the backup puts the old file
// back at the next save or start, or, when the file is another one by then, is kept and
// named.
class TKilledAtTruncate : public TSaveCalls {
 public:
  int Ftruncate(int, off_t) override { ::_exit(9); }
};

std::string BackupFolder() {
  return std::string(std::getenv("XDG_CACHE_HOME")) + "/tinvar/rewrites";
}

// A rewrite in place of folder/sea.col (which has a second name) by shorter bytes, killed
// between writing and truncating; returns the backup it left. With relative, the child
// names the file from its folder.
std::string KillARewrite(const TTempFolder& folder, bool relative,
                         const std::vector<std::uint8_t>& shorter) {
  const pid_t child = ::fork();
  if (child == 0) {
    TKilledAtTruncate calls;
    if (relative && ::chdir(folder.Path.c_str()) != 0) ::_exit(1);
    WriteFileSafely(relative ? "sea.col" : (folder / "sea.col"), shorter, calls);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 9);
  const std::vector<std::string> backups = Backups(child);
  return backups.size() == 1 ? backups.front() : std::string();
}

// What a killed rewrite left is put back only from a backup the user alone could have
// written, and only over what that rewrite left; anything else is kept and named.
TEST(SafeSave, ARewriteInPlaceCutShortIsPutBackFromItsBackupOnlyWhenThatIsSafe) {
  const std::vector<std::uint8_t> shorter(New.begin(), New.begin() + 100);
  std::vector<std::uint8_t> mixed = shorter;
  mixed.insert(mixed.end(), Old.begin() + 100, Old.end());
  struct TRecoveryCase {
    const char* Name;
    bool Relative;
    // What happens between the killed rewrite and the next start, given the target and the
    // backup.
    std::function<void(const std::string& target, const std::string& backup)> Meanwhile;
    std::string Says;  // empty: put back, nothing said
    bool FileUnchanged;
  } cases[] = {
      {"the file as the rewrite left it", false, [](auto&, auto&) {}, "", false},
      {"named by a relative path, recovered from elsewhere", true, [](auto&, auto&) {}, "", false},
      {"truncated to the new bytes before the kill", false,
       [&](const std::string& target, auto&) { ::truncate(target.c_str(), 100); }, "", false},
      {"replaced by another file", false,
       [](const std::string& target, auto&) {
         ::unlink(target.c_str());
         std::ofstream(target, std::ios::binary).write("new file", 8);
       },
       " is another file now", true},
      {"rewritten by another program", false,
       [](const std::string& target, auto&) {
         std::ofstream(target, std::ios::binary | std::ios::in).write("newer", 5);
       },
       " was written by another program since", true},
      {"a backup others may write", false,
       [](auto&, const std::string& backup) { ::chmod(backup.c_str(), 0622); },
       "others may write it", true},
      {"a backup of another user's", false,
       [](auto&, const std::string& backup) { ::chown(backup.c_str(), 65534, 65534); },
       "it belongs to another user", true},
      {"a folder of another user's", false,
       [](auto&, auto&) { ::chown(BackupFolder().c_str(), 65534, 65534); },
       "rewrites: it belongs to another user", true},
  };
  for (const TRecoveryCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    const std::string target = folder.Write("sea.col", Old);
    ASSERT_EQ(::link(target.c_str(), (folder / "other.col").c_str()), 0);
    const std::string backup = KillARewrite(folder, c.Relative, shorter);
    ASSERT_FALSE(backup.empty());
    ASSERT_EQ(ReadBytes(target), mixed) << "the fault the backup is for";
    c.Meanwhile(target, backup);
    const std::vector<std::uint8_t> before = ReadBytes(target);
    const std::vector<std::string> messages = RecoverInterruptedRewrites();
    if (c.Says.empty()) {
      EXPECT_EQ(messages, std::vector<std::string>{});
      EXPECT_EQ(ReadBytes(target), Old);
      EXPECT_EQ(ReadBytes(folder / "other.col"), Old);
      EXPECT_FALSE(std::filesystem::exists(backup));
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.Says), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find(BackupFolder()), std::string::npos) << "names where they are";
      EXPECT_EQ(ReadBytes(target), before) << "left alone";
      EXPECT_TRUE(std::filesystem::exists(backup)) << "kept";
    }
    ::chown(BackupFolder().c_str(), ::geteuid(), ::getegid());
    ::unlink(backup.c_str());
  }
}

// The folder of backups is made without following a link, and one that is a link is never
// used: a save that rewrites in place still succeeds, and what the link names is unchanged.
// A file named like a backup but larger than any is named and left, without reading it.
TEST(SafeSave, TheBackupFolderIsNeverALinkAndNoBackupIsHuge) {
  TTempFolder folder;
  const std::string shared = folder / "shared";
  ::mkdir(shared.c_str(), 0777);
  ::chmod(shared.c_str(), 01777);
  std::filesystem::remove_all(BackupFolder());
  std::filesystem::create_directories(std::filesystem::path(BackupFolder()).parent_path());
  ASSERT_EQ(::symlink(shared.c_str(), BackupFolder().c_str()), 0);
  const std::string target = folder.Write("sea.col", Old);
  ASSERT_EQ(::link(target.c_str(), (folder / "other.col").c_str()), 0);
  WriteFileSafely(target, New);
  EXPECT_EQ(ReadBytes(target), New);
  struct stat info {};
  ASSERT_EQ(::stat(shared.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 01777u) << "the link's target kept its mode";
  EXPECT_TRUE(std::filesystem::is_empty(shared));
  const std::vector<std::string> refused = RecoverInterruptedRewrites();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("a link or no folder"), std::string::npos) << refused[0];
  ::unlink(BackupFolder().c_str());

  // A process that has ended (a child that exited) "left" a 200 GiB sparse backup.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(::mkdir(BackupFolder().c_str(), 0700), 0);
  const std::string huge =
      BackupFolder() + "/" + TemporaryPrefix + std::to_string(child) + "-abcdef";
  const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 200LL << 30), 0);
  ::close(fd);
  const std::vector<std::string> messages = RecoverInterruptedRewrites();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("larger than any backup"), std::string::npos) << messages[0];
  EXPECT_TRUE(std::filesystem::exists(huge));
  ::unlink(huge.c_str());
}

TEST(SafeSave, ARewriteInPlaceOfAFileLargerThanAnyPaletteIsRefused) {
  TTempFolder folder;
  const std::string target = folder / "huge.col";
  {
    std::ofstream out(target, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(LargestRewrite));
    out.put('x');
  }
  ASSERT_EQ(::link(target.c_str(), (folder / "other.col").c_str()), 0);
  EXPECT_EQ(SaveError(target), "The file is larger than any palette (" +
                                   std::to_string(LargestRewrite + 1) +
                                   " bytes); it is not replaced by a palette");
  EXPECT_EQ(std::filesystem::file_size(target), LargestRewrite + 1);
}

// A save through a symlink lets the kernel follow the link: it opens the link's own path,
// never a path it resolved itself, so that fs.protected_symlinks applies. Where the setting
// can be switched on, a link another user planted in a sticky world-writable folder is then
// refused with "File access denied" and the file it names is left alone.
class TRecordingOpens : public TSaveCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    if (Paths.empty()) FirstFlags = flags;
    Paths.emplace_back(path);
    return TSaveCalls::Open(path, flags, mode);
  }
  std::vector<std::string> Paths;
  int FirstFlags = 0;
};

TEST(SafeSave, ASymlinkIsFollowedByTheKernel) {
  TTempFolder folder;
  const std::string victim = folder.Write("victim.col", Old);
  const std::string shared = folder / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string link = shared + "/x.col";
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);

  TRecordingOpens calls;
  WriteFileSafely(link, New, calls);
  ASSERT_FALSE(calls.Paths.empty());
  EXPECT_EQ(calls.Paths.front(), link);
  EXPECT_EQ(calls.FirstFlags & O_PATH, O_PATH);
  EXPECT_EQ(ReadBytes(victim), New) << "a link of the saving user is written through";

  // The link planted by another user: refused by the kernel where it checks.
  const char* setting = "/proc/sys/fs/protected_symlinks";
  std::string before;
  std::ifstream(setting) >> before;
  const bool switched = before == "1" || static_cast<bool>(std::ofstream(setting) << "1\n");
  if (!switched || ::geteuid() != 0) GTEST_SKIP() << "fs.protected_symlinks cannot be switched on";
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  const std::string error = SaveError(link, Old);
  if (before != "1") std::ofstream(setting) << before << "\n";
  EXPECT_EQ(error, "File access denied");
  EXPECT_EQ(ReadBytes(victim), New) << "the file the planted link names is untouched";
}

// A backup's record is read exactly as it is written, and nothing else is taken for one.
TEST(SafeSave, ABackupRecordReadsBackAndNothingElseIsOne) {
  const TBackupRecord record{2049, 1234, "/tmp/sea.col", {1, 2, 3}, {4, 5, 6, 7}};
  EXPECT_EQ(ParseBackupRecord(BackupRecordBytes(record)), record);
  const auto bytes = [](const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  for (const char* text : {
           "", "tinvar-rewrite 2049 1234 12\n/tmp/sea.col",      // the first version's
           "tinvar-rewrite/2 2049 1234 12 0\nsea.col/tmp/sea.",  // a relative path
           "tinvar-rewrite/2 +2049 1234 12 0\n/tmp/sea.col",     // a sign
           "tinvar-rewrite/2  2049 1234 12 0\n/tmp/sea.col",     // two spaces
           "tinvar-rewrite/2 2049 1234 12 9\n/tmp/sea.col",      // written past the end
           "tinvar-rewrite/2 2049 1234 99999999999999999999 0\n/tmp/sea.col",
           "tinvar-rewrite/2 2049 1234 0 0\n",  // no path
       }) {
    EXPECT_EQ(ParseBackupRecord(bytes(text)), std::nullopt) << text;
  }
}

}  // namespace
