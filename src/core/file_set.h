// Files that belong together (a machine's tiles, map, attributes, palette and picture),
// replaced all at once or not at all: a failure part-way never leaves new tiles beside an
// old map.
//
// Every name is checked before anything is written; then every file is written in full
// beside its place, as WriteFileSafely writes one (safe_write.h); only when all are written
// are they put in place, and a failure while doing so puts back those already in place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/safe_write.h"

struct TSetFile {
  std::string Path;
  std::vector<std::uint8_t> Bytes;
  // How a message names the file ("title.map: Disk full"); the path when empty.
  std::string Named = {};
};

// Replaces (or creates) every file of the set. Throws EInOutError whose message names the
// file and the cause ("title.map: the folder /x/y does not exist", "title.map is a
// folder"); then no file of the set has changed and no file of ours is left behind.
void WriteFileSet(std::span<const TSetFile> files);
void WriteFileSet(std::span<const TSetFile> files, TSaveCalls& calls);
