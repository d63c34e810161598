// The one way the program replaces a file, so that a save never destroys or changes what the
// file is.
//
// Normally the new bytes go to a new file in the target's folder (an unnamed one where the
// file system allows it, created 0600), which takes the old file's owner, group, permission
// bits, ACL and extended attributes, is synced, and is renamed over the target only when
// complete. When that would change the file (more hard links than one, an owner, group or
// attribute that cannot be kept, a folder the user may not write, a target that cannot be
// renamed over), the file is rewritten in place instead, and its old bytes are put back if
// the rewrite fails. A symlink is written through and stays a link.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The system calls a save makes. Tests override them to fail any one step.
class TSaveCalls {
 public:
  virtual ~TSaveCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Pwrite(int fd, const void* data, size_t size, off_t offset);
  virtual ssize_t Pread(int fd, void* data, size_t size, off_t offset);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Fchmod(int fd, mode_t mode);
  virtual ssize_t ListXattr(const char* path, char* names, size_t size);
  virtual ssize_t GetXattr(const char* path, const char* name, void* value, size_t size);
  virtual int Fsetxattr(int fd, const char* name, const void* value, size_t size);
  virtual int Ftruncate(int fd, off_t length);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  // Gives an open unnamed file a name (linkat of /proc/self/fd/N, following it).
  virtual int Link(const char* from, const char* to);
  virtual int Rename(const char* from, const char* to);
  // Swaps two names of one folder at once (renameat2 with RENAME_EXCHANGE).
  virtual int Exchange(const char* from, const char* to);
  virtual int Unlink(const char* path);
};

// When the folder's new entry is made durable: at once, or by the caller with SyncFolder
// once many files have been written to one folder.
enum class TFolderSync { Now, Later };

// Replaces (or creates) the file at path with bytes. Throws EInOutError; on failure the
// target holds its old bytes and no file of ours is left behind.
void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     TFolderSync folderSync = TFolderSync::Now);
void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     TSaveCalls& calls, TFolderSync folderSync = TFolderSync::Now);
// One save in its steps, so that a set of files can be replaced together (file_set.h).
// Made, it has examined the target (links resolved, a file that is no regular one refused)
// and written nothing. Prepare writes the new file beside the target, complete and synced,
// or, where the file is to be rewritten in place, reads its old bytes. Commit puts the new
// bytes in place; after it, Undo puts the old ones back where the way it was done allows, and
// Finish lets the old file go. What is not in place goes with the object.
enum class TCommit {
  Rename,    // renamed over the target, for good
  Exchange,  // swapped with the old file, which is kept for Undo
};
class TPreparedFile {
 public:
  enum class TStage {
    Examined,
    Prepared,   // written beside the target, or to be rewritten in place
    Renamed,    // renamed over the target: no Undo
    Created,    // a new file in place, where there was none
    Exchanged,  // swapped with the old file, which our name holds
    Rewritten,  // rewritten in place, its old bytes held
  };

  TPreparedFile(const std::string& path, std::span<const std::uint8_t> bytes, TSaveCalls& calls);
  ~TPreparedFile();
  TPreparedFile(const TPreparedFile&) = delete;
  TPreparedFile& operator=(const TPreparedFile&) = delete;

  const std::string& Written() const;  // the file written, links resolved
  const std::string& Folder() const;
  // The old file's device and inode; none for a new file.
  std::optional<std::pair<dev_t, ino_t>> Existing() const;

  void Prepare();
  // Whether Commit rewrites the file in place.
  bool InPlace() const;
  // With Exchange, a file whose folder cannot swap names, or whose new file cannot be renamed
  // over it, is left Prepared: the first to be renamed later, the second (now InPlace) to be
  // rewritten. An in-place file is rewritten whichever is asked.
  void Commit(TCommit how);
  TStage Stage() const;
  // Whether the old file is back (Prepared again).
  bool Undo();
  void Finish();

 private:
  struct TState;
  std::unique_ptr<TState> State;
};

// A rewrite in place keeps the old bytes in a backup in the user's cache folder until it is
// done. This puts back what rewrites cut short by a killed process left there, and returns
// a message naming each backup that could not be put back (it stays): one in a folder or
// file that is not the user's own or that others may write, one larger than any backup, and
// one whose file is another now or was written since. Saves run it once a run; the program
// at its start.
std::vector<std::string> RecoverInterruptedRewrites();

// The largest file a save rewrites in place, holding its old bytes: larger than any palette.
inline constexpr std::size_t LargestRewrite = 32 * 1024 * 1024;

// A backup of a rewrite in place as its file holds it: the line "tinvar-rewrite/2 DEVICE
// INODE PATHLENGTH WRITTENLENGTH", the target's absolute path, the bytes the rewrite was
// writing, then the old bytes. The reader takes exactly that and nothing else.
struct TBackupRecord {
  unsigned long long Device = 0;
  unsigned long long Inode = 0;
  std::string Path;
  std::vector<std::uint8_t> Written;
  std::vector<std::uint8_t> Old;
  friend bool operator==(const TBackupRecord&, const TBackupRecord&) = default;
};
std::vector<std::uint8_t> BackupRecordBytes(const TBackupRecord& record);
std::optional<TBackupRecord> ParseBackupRecord(std::span<const std::uint8_t> bytes);

// Makes the entries of a folder durable; best effort.
void SyncFolder(const std::string& folder);

// The prefix of the names our new files have while they are written: "." and this, the
// saving process's id, "-" and six random letters. A save removes such files that a killed
// save of its user left behind.
inline constexpr const char* TemporaryPrefix = ".tinvar-";
