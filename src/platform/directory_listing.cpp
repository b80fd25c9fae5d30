#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "platform/text_forms.h"

namespace tesselo::platform {

DirectoryListing::DirectoryListing(std::string dir, std::vector<std::string> names)
    : dir_(std::move(dir)), names_(std::move(names)) {
  std::sort(names_.begin(), names_.end());
  // The names are sorted, so the first of each folded form is the smallest: the choice does not
  // depend on the order of the directory.
  for (const std::string& name : names_) folded_.emplace(FoldCase(name), name);
}

std::optional<std::string> DirectoryListing::Find(const std::string& base) const {
  if (std::binary_search(names_.begin(), names_.end(), base)) return base;
  const auto found = folded_.find(FoldCase(base));
  if (found == folded_.end()) return std::nullopt;
  return found->second;
}

FileError FileSystem::ReplaceFiles(const DirectoryListing& listing,
                                   std::span<const FileToWrite> files, size_t& failed) {
  (void)listing;
  for (failed = 0; failed < files.size(); ++failed) {
    if (FileError e = CheckWritable(files[failed].name); e != FileError::kOk) return e;
  }
  for (failed = 0; failed < files.size(); ++failed) {
    if (FileError e = ReplaceFile(files[failed].name, files[failed].bytes); e != FileError::kOk) {
      return e;
    }
  }
  failed = 0;
  return FileError::kOk;
}

}  // namespace tesselo::platform
