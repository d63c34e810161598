#include "core/file_set.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "core/io_error.h"

namespace {

namespace fs = std::filesystem;

std::string NameOf(const TSetFile& file) {
  return file.Named.empty() ? file.Path : file.Named;
}

// Runs one step of one file; its failure names the file.
void Step(const TSetFile& file, const std::function<void()>& step) {
  try {
    step();
  } catch (const EInOutError& error) {
    throw EInOutError(error.ErrorCode, NameOf(file) + ": " + error.what());
  }
}

// What the user would not guess from the safe writer's word alone: a missing folder would
// read as "File not found", a folder as "File access denied".
void CheckName(const TSetFile& file) {
  const std::string& path = file.Path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    // A link to nothing is refused, as WriteFileSafely refuses one: it is likelier left
    // behind by a file moved or removed than made for this output, and writing through it
    // would make a file in a place the user did not name here, perhaps in another folder.
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
      std::error_code ignored;
      throw EInOutError(ENOENT, NameOf(file) + " is a link to " +
                                    fs::read_symlink(path, ignored).string() +
                                    ", which does not exist");
    }
    if (S_ISDIR(info.st_mode)) throw EInOutError(EISDIR, NameOf(file) + " is a folder");
    return;
  }
  const fs::path folder = fs::path(path).parent_path();
  std::error_code error;
  if (errno == ENOENT && !folder.empty() && !fs::exists(folder, error) && !error) {
    throw EInOutError(ENOENT, NameOf(file) + ": the folder " + folder.string() + " does not exist");
  }
}

// Two names of one file: the second's new file would replace the first's.
void RefuseOneFileTwice(std::span<const TSetFile> files,
                        const std::vector<std::unique_ptr<TPreparedFile>>& prepared) {
  const auto same = [](const TPreparedFile& a, const TPreparedFile& b) {
    if (a.Existing() || b.Existing()) return a.Existing() == b.Existing();
    std::error_code ignored;
    return fs::absolute(a.Written(), ignored).lexically_normal() ==
           fs::absolute(b.Written(), ignored).lexically_normal();
  };
  for (std::size_t k = 0; k < prepared.size(); ++k) {
    for (std::size_t other = k + 1; other < prepared.size(); ++other) {
      if (same(*prepared[k], *prepared[other])) {
        throw EInOutError(EINVAL,
                          NameOf(files[k]) + " and " + NameOf(files[other]) + " are one file");
      }
    }
  }
}

}  // namespace

void WriteFileSet(std::span<const TSetFile> files) {
  TSaveCalls calls;
  WriteFileSet(files, calls);
}

// Nothing is replaced until every file is written beside its place. Then, in order: the new
// files swapped with the old ones (which stay under our names, so that each swap can be
// undone) and those with no old file renamed into place; the rewrites in place (hard links,
// an owner or attribute that a new file cannot keep), their old bytes held; last, the plain
// renames of a file system that cannot swap names (FAT, NFS). A failure undoes every step
// before it, backwards.
//
// What remains: a process killed while the set is put in place leaves the files done so far
// new (each file itself is whole, old or new; a swapped-out old file is removed by the next
// save in its folder); a failure among the last renames leaves the renames before it new;
// and an undo that itself fails (the disk gone bad) is named in the message.
void WriteFileSet(std::span<const TSetFile> files, TSaveCalls& calls) {
  std::vector<std::unique_ptr<TPreparedFile>> prepared;
  for (const TSetFile& file : files) {
    CheckName(file);
    Step(file, [&] {
      prepared.push_back(std::make_unique<TPreparedFile>(file.Path, file.Bytes, calls));
    });
  }
  RefuseOneFileTwice(files, prepared);
  for (std::size_t k = 0; k < files.size(); ++k) Step(files[k], [&] { prepared[k]->Prepare(); });

  using TStage = TPreparedFile::TStage;
  std::vector<std::size_t> placed;  // in the order put in place
  const auto commit = [&](std::size_t k, TCommit how) {
    Step(files[k], [&] { prepared[k]->Commit(how); });
    if (prepared[k]->Stage() != TStage::Prepared) placed.push_back(k);
  };
  try {
    for (std::size_t k = 0; k < files.size(); ++k) {
      if (!prepared[k]->InPlace()) commit(k, TCommit::Exchange);
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
      if (prepared[k]->InPlace() && prepared[k]->Stage() == TStage::Prepared) {
        commit(k, TCommit::Rename);
      }
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
      if (prepared[k]->Stage() == TStage::Prepared) commit(k, TCommit::Rename);
    }
  } catch (...) {
    std::string stuck;
    for (auto k = placed.rbegin(); k != placed.rend(); ++k) {
      if (!prepared[*k]->Undo()) stuck += "; " + NameOf(files[*k]) + " could not be put back";
    }
    if (stuck.empty()) throw;
    try {
      throw;
    } catch (const EInOutError& error) {
      throw EInOutError(error.ErrorCode, error.what() + stuck);
    }
  }
  std::set<std::string> folders;
  for (const std::unique_ptr<TPreparedFile>& file : prepared) {
    file->Finish();
    folders.insert(file->Folder());
  }
  for (const std::string& folder : folders) SyncFolder(folder);
}
