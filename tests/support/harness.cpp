/*
 * Gives a test a private, empty directory under the system's temporary directory and makes it the
 * current directory, so relative file names used by the program land there. The constructor
 * remembers the old current directory; the destructor goes back to it before it deletes the tree.
 * The file helpers build their paths from path_, not from the current directory, and throw when a
 * file cannot be opened. The current directory belongs to the whole process, so objects whose
 * lives overlap must be destroyed in reverse order.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tesselo::testing {

ScratchDir::ScratchDir() {
  old_cwd_ = std::filesystem::current_path();
  // create_directory makes only a new directory, so no other test shares it.
  std::random_device random;
  // A false result from create_directory means the name was already there, so path_ stays empty
  // and another number is drawn. Other errors throw at once.
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a scratch directory");
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tesselo-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(dir)) path_ = dir;
  }
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  // A destructor must not throw, so the calls here report into ec and clean-up goes on as far as
  // it can.
  std::error_code ec;
  std::filesystem::current_path(old_cwd_, ec);
  // Tests may leave read-only directories behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(path_ / Utf8Path(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this check covers it too.
  if (!out) throw std::runtime_error("cannot write " + name);
}

void ScratchDir::Write(const std::string& name, std::string_view text) const {
  Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ScratchDir::Read(const std::string& name) const {
  return ReadFileBytes(path_ / Utf8Path(name));
}

bool ScratchDir::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / Utf8Path(name));
}

std::vector<std::string> ScratchDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::u8string name = entry.path().filename().u8string();
    // u8string yields char8_t elements, which are copied one by one to give the UTF-8 bytes as a
    // plain string.
    names.emplace_back(name.begin(), name.end());
  }
  // The directory iterator promises no order; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path Utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::filesystem::path BuildDir() {
  return TESSELO_BUILD_DIR;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Without this check a missing file would look like an empty one.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tesselo::testing
