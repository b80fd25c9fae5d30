// Replacing files so that a crash, a full disk or a refusal never leaves half of them behind:
// the steps, the same on every system, over each system's calls (disk_calls.h). Every file is
// first written whole to a temporary file beside the one it replaces, then moved over it.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/files.h"
#include "platform/native/disk_calls.h"
#include "platform/native/disk_file_names.h"

namespace tesselo::platform {
namespace {

using Fill = std::function<FileError(disk::NewFile&)>;

// Room left in the temporary name for the dot, ".tmp" and the six random letters.
constexpr size_t kTempBaseMax = 200;
constexpr size_t kRandomLetters = 6;

// The start of the names of the temporary files of a save of `base`. Appended piece by piece:
// GCC 12 warns falsely (-Wrestrict) on "." + base + ".tmp".
std::string TempPrefix(const std::string& base) {
  std::string prefix = ".";
  prefix.append(base, 0, kTempBaseMax).append(".tmp");
  return prefix;
}

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsTempNameFor(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kRandomLetters || entry.compare(0, prefix.size(), prefix)) {
    return false;
  }
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    if (!IsLetterOrDigit(entry[i])) return false;
  }
  return true;
}

// A name in `dir` for a temporary file of `base`: its prefix and six random letters.
std::string TempName(const std::string& dir, const std::string& base) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Seeded once: the names need only be unlikely to meet (a name that is taken is passed
  // over), and the system's source of randomness is slow to ask six times a file.
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  std::string name = dir + TempPrefix(base);
  for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[pick(random)];
  return name;
}

// Runs `make` on fresh temporary names beside `target` until one is free.
FileError OnFreeTempName(const std::string& target,
                         const std::function<FileError(const std::string&)>& make,
                         std::string& name) {
  const file_names::SplitName parts = file_names::Split(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TempName(parts.dir, parts.base);
    if (FileError e = make(name); e != FileError::kAlreadyExists) return e;
  }
  return FileError::kIoError;
}

// Writes a temporary file beside `target` with `fill`, with what `kept` keeps, flushed to disk
// unless `flush` is false; `temp` is its name. On failure no temporary file is left.
FileError WriteTemp(const std::string& target, const disk::Kept& kept, const Fill& fill, bool flush,
                    std::string& temp) {
  std::unique_ptr<disk::NewFile> file;
  const std::string dir = file_names::Split(target).dir;
  if (FileError e = OnFreeTempName(
          target, [&](const std::string& name) { return disk::CreateTemp(name, dir, kept, file); },
          temp);
      e != FileError::kOk) {
    return e;
  }
  FileError e = fill(*file);
  const FileError finished = file->Finish(flush && e == FileError::kOk);
  if (e == FileError::kOk) e = finished;
  if (e != FileError::kOk) disk::Remove(temp);
  return e;
}

// A save that was killed half way leaves its temporary file; the next save of that file clears
// such leftovers away. `names` are the entries of `dir`; `bases` the files being saved there.
// True when there were any.
bool SweepLeftovers(const std::string& dir, const std::unordered_set<std::string>& bases,
                    const std::vector<std::string>& names) {
  std::unordered_set<std::string> prefixes;
  for (const std::string& base : bases) prefixes.insert(TempPrefix(base));
  bool swept = false;
  for (const std::string& name : names) {
    if (name.size() <= kRandomLetters) continue;
    const std::string prefix = name.substr(0, name.size() - kRandomLetters);
    if (prefixes.count(prefix) == 0 || !IsTempNameFor(name, prefix)) continue;
    if (disk::IsStaleTemp(dir + name)) {
      disk::Remove(dir + name);
      swept = true;
    }
  }
  return swept;
}

bool SweepLeftovers(const std::string& path) {
  const file_names::SplitName parts = file_names::Split(path);
  std::vector<std::string> names;
  return file_names::ReadDirectory(parts.dir, names) == FileError::kOk &&
         SweepLeftovers(parts.dir, {parts.base}, names);
}

// The file a name refers to and what replacing it must keep.
struct Target {
  std::string path;  // links followed
  disk::Kept kept;
};

// Checks that the file at `found` (the on-disk path `name` refers to) may be replaced.
FileError TargetAt(const std::string& name, const std::string& found, Target& target) {
  if (FileError e = file_names::CheckWritableTarget(name, found); e != FileError::kOk) return e;
  target.path = disk::FollowLinks(found);
  target.kept = disk::KeptOf(target.path);
  return FileError::kOk;
}

// Copies up to `count` bytes from `from` to `to` (all that is left with kAll); `copied` tells
// how many there were.
constexpr uint64_t kAll = ~uint64_t{0};

FileError CopyBytes(FileHandle& from, disk::NewFile* to, uint64_t count, uint64_t& copied) {
  std::array<uint8_t, 64 * 1024> chunk;
  copied = 0;
  while (copied < count) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), count - copied));
    size_t got = 0;
    if (FileError e = from.Read(std::span(chunk).first(want), got); e != FileError::kOk) return e;
    if (to != nullptr) {
      if (FileError e = to->Write(std::span(chunk).first(got)); e != FileError::kOk) return e;
    }
    copied += got;
    if (got < want) break;
  }
  return FileError::kOk;
}

// The old file's bytes with `bytes` standing from `at` on, as RewriteFile writes them.
FileError WriteRewritten(FileHandle* old, uint64_t at, std::span<const uint8_t> bytes,
                         disk::NewFile& out) {
  if (old == nullptr) return out.Write(bytes);
  uint64_t copied = 0;
  if (FileError e = CopyBytes(*old, &out, at, copied); e != FileError::kOk) return e;
  if (FileError e = out.Write(bytes); e != FileError::kOk) return e;
  if (copied < at) return FileError::kOk;  // the file ended before `at`
  if (FileError e = CopyBytes(*old, nullptr, bytes.size(), copied); e != FileError::kOk) return e;
  return CopyBytes(*old, &out, kAll, copied);
}

// A file of a batch that is not in place yet: written to its temporary file, and what putting
// it in place has done so far.
struct Pending {
  Target target;
  std::string temp;        // "" until written
  std::string aside;       // a second name of the old file while the batch is under way
  bool old_moved = false;  // the old file left its name for `aside` (no hard links there)
  bool placed = false;     // the new file has the target's name
};

}  // namespace

// The steps of replacing files, over the system's calls and the file system's own moves, which a
// test may make fail.
class FileReplacer {
 public:
  explicit FileReplacer(HostFileSystem& files) : files_(files) {}

  FileError Replace(const std::string& name, const Fill& fill) {
    if (file_names::IsBadName(name)) return FileError::kBadName;
    Target target;
    if (FileError e = TargetAt(name, file_names::FindOnDisk("", name), target);
        e != FileError::kOk) {
      return e;
    }
    SweepLeftovers(target.path);
    std::string temp;
    if (FileError e = WriteTemp(target.path, target.kept, fill, true, temp); e != FileError::kOk) {
      return e;
    }
    return MoveOver(temp, target);
  }

  FileError CreateNew(const std::string& name, std::span<const uint8_t> bytes) {
    if (FileError e = files_.CheckWritable(name); e != FileError::kOk) return e;
    const Fill fill = [&](disk::NewFile& file) { return file.Write(bytes); };
    // Taken: an entry of the name itself (of any kind, a dangling link too), or of the name in
    // another letter case, which is the same file here. The leftovers of a killed save of that
    // name are cleared first, whatever then happens.
    const std::string found = file_names::FindOnDisk("", name);
    const bool swept = SweepLeftovers(found);
    std::string temp;
    if (file_names::Exists(found)) {
      // Where there are no hard links, a new file takes its name with an empty placeholder
      // first; one that a killed save left beside its temporary file is taken again.
      if (!swept || !disk::IsEmptyOwnFile(found)) return FileError::kAlreadyExists;
      if (FileError e = WriteTemp(found, {}, fill, true, temp); e != FileError::kOk) return e;
      return MoveOver(temp, Target{found, {}});
    }
    if (FileError e = WriteTemp(name, {}, fill, true, temp); e != FileError::kOk) return e;
    FileError e = disk::Reveal(temp, {});
    if (e == FileError::kOk) e = files_.PlaceNew(temp, name);
    if (e != FileError::kOk) {
      disk::Remove(temp);
      return e;
    }
    files_.SyncDirectory(file_names::Split(name).DirPath());
    return FileError::kOk;
  }

  FileError ReplaceAll(const DirectoryListing& listing, std::span<const FileToWrite> files,
                       size_t& failed) {
    failed = 0;
    std::vector<Pending> pending;
    FileError e = FindTargets(listing, files, pending, failed);
    // The leftovers are cleared whatever then happens.
    SweepBatchLeftovers(listing, pending);
    if (e != FileError::kOk) return e;
    e = WriteTemps(listing, files, pending, failed);
    if (e == FileError::kOk) e = PutInPlace(pending, failed);
    if (e != FileError::kOk) Undo(pending);
    // The old files, or on failure the new ones, are no longer wanted.
    for (const Pending& p : pending) {
      if (!p.temp.empty() && !p.placed) disk::Remove(p.temp);
      if (e == FileError::kOk && !p.aside.empty()) disk::Remove(p.aside);
    }
    SyncDirectories(pending);
    return e;
  }

 private:
  // Moves the finished temporary file over `target`, and makes that last.
  FileError MoveOver(const std::string& temp, const Target& target) {
    FileError e = disk::Reveal(temp, target.kept);
    if (e == FileError::kOk) e = files_.Rename(temp, target.path);
    if (e != FileError::kOk) {
      disk::Remove(temp);
      return e;
    }
    files_.SyncDirectory(file_names::Split(target.path).DirPath());
    return FileError::kOk;
  }

  // Step 1 of a batch: each file's target, checked before anything is written.
  static FileError FindTargets(const DirectoryListing& listing, std::span<const FileToWrite> files,
                               std::vector<Pending>& pending, size_t& failed) {
    pending.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      failed = i;
      const std::string& name = files[i].name;
      if (file_names::IsBadName(name)) return FileError::kBadName;
      const file_names::SplitName parts = file_names::Split(name);
      const std::string found = parts.dir + listing.Find(parts.base).value_or(parts.base);
      if (FileError e = TargetAt(name, found, pending[i].target); e != FileError::kOk) return e;
    }
    return FileError::kOk;
  }

  // Step 2: the leftovers of killed saves of these files cleared away, by the one listing for
  // the listing's directory (and by one reading of any other a link leads to).
  static void SweepBatchLeftovers(const DirectoryListing& listing,
                                  const std::vector<Pending>& pending) {
    std::map<std::string, std::unordered_set<std::string>> bases;  // directory: file names
    for (const Pending& p : pending) {
      if (p.target.path.empty()) continue;  // not found: a file after the one that failed
      const file_names::SplitName parts = file_names::Split(p.target.path);
      bases[parts.dir].insert(parts.base);
    }
    for (const auto& [dir, names_here] : bases) {
      if (dir == listing.dir()) {
        platform::SweepLeftovers(dir, names_here, listing.names());
        continue;
      }
      std::vector<std::string> names;
      if (file_names::ReadDirectory(dir, names) == FileError::kOk) {
        platform::SweepLeftovers(dir, names_here, names);
      }
    }
  }

  // Step 3: every file written to its temporary file and flushed (all at once where the
  // system can), so that a failure so far has changed nothing.
  static FileError WriteTemps(const DirectoryListing& listing, std::span<const FileToWrite> files,
                              std::vector<Pending>& pending, size_t& failed) {
    const bool at_once = disk::FlushesFileSystemAtOnce();
    for (size_t i = 0; i < files.size(); ++i) {
      failed = i;
      Pending& p = pending[i];
      // A link out of the directory leads to a file the one flush may not reach.
      const bool elsewhere = file_names::Split(p.target.path).dir != listing.dir();
      const Fill fill = [&](disk::NewFile& file) { return file.Write(files[i].bytes); };
      if (FileError e =
              WriteTemp(p.target.path, p.target.kept, fill, !at_once || elsewhere, p.temp);
          e != FileError::kOk) {
        p.temp.clear();
        return e;
      }
    }
    failed = 0;
    return at_once ? disk::FlushFileSystemOf(file_names::SplitName{listing.dir(), ""}.DirPath())
                   : FileError::kOk;
  }

  // Step 4: each new file moved over its target, the old file kept under a second name until
  // every new one is in place.
  FileError PutInPlace(std::vector<Pending>& pending, size_t& failed) {
    for (size_t i = 0; i < pending.size(); ++i) {
      failed = i;
      Pending& p = pending[i];
      if (p.target.kept.exists) {
        if (FileError e = OnFreeTempName(
                p.target.path,
                [&](const std::string& aside) {
                  return files_.SetAside(p.target.path, aside, p.old_moved);
                },
                p.aside);
            e != FileError::kOk) {
          p.aside.clear();
          return e;
        }
      }
      if (FileError e = disk::Reveal(p.temp, p.target.kept); e != FileError::kOk) return e;
      if (FileError e = files_.Rename(p.temp, p.target.path); e != FileError::kOk) return e;
      p.placed = true;
    }
    return FileError::kOk;
  }

  // After a failure in step 4: every target as it was, the last one first.
  void Undo(std::vector<Pending>& pending) {
    for (auto p = pending.rbegin(); p != pending.rend(); ++p) {
      if (p->aside.empty()) {
        if (p->placed) disk::Remove(p->target.path);
      } else if (p->placed || p->old_moved) {
        if (files_.Rename(p->aside, p->target.path) == FileError::kOk) p->aside.clear();
      } else {
        disk::Remove(p->aside);
        p->aside.clear();
      }
      p->placed = false;
    }
  }

  void SyncDirectories(const std::vector<Pending>& pending) {
    std::set<std::string> dirs;
    for (const Pending& p : pending) dirs.insert(file_names::Split(p.target.path).DirPath());
    for (const std::string& dir : dirs) files_.SyncDirectory(dir);
  }

  HostFileSystem& files_;
};

FileError HostFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  return FileReplacer(*this).Replace(name, [&](disk::NewFile& file) { return file.Write(bytes); });
}

FileError HostFileSystem::RewriteFile(const std::string& name, uint64_t at,
                                      std::span<const uint8_t> bytes) {
  if (file_names::IsBadName(name)) return FileError::kBadName;
  std::unique_ptr<FileHandle> old;
  if (FileError e = file_names::OpenFoundFile(file_names::FindOnDisk("", name),
                                              file_names::Split(name).dir, old);
      e != FileError::kOk && e != FileError::kNotFound) {
    return e;
  }
  return FileReplacer(*this).Replace(name, [&](disk::NewFile& file) {
    const FileError e = WriteRewritten(old.get(), at, bytes, file);
    old.reset();  // Windows moves no file over one that is open
    return e;
  });
}

FileError HostFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  return FileReplacer(*this).CreateNew(name, bytes);
}

FileError HostFileSystem::ReplaceFiles(const DirectoryListing& listing,
                                       std::span<const FileToWrite> files, size_t& failed) {
  return FileReplacer(*this).ReplaceAll(listing, files, failed);
}

FileError HostFileSystem::Rename(const std::string& from, const std::string& to) {
  return disk::Rename(from, to);
}

void HostFileSystem::SyncDirectory(const std::string& dir) {
  disk::SyncDirectory(dir);
}

}  // namespace tesselo::platform
