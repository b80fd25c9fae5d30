#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "device/screen.h"
#include "device/seqfile.h"
#include "platform/text_forms.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::fuzz {
namespace {

using platform::FileError;

class MemoryHandle : public platform::FileHandle {
 public:
  MemoryHandle(std::vector<uint8_t> bytes, uint64_t identity)
      : bytes_(std::move(bytes)), identity_(identity) {}

  FileError Read(std::span<uint8_t> into, size_t& got) override {
    got = std::min(into.size(), bytes_.size() - pos_);
    std::copy_n(bytes_.begin() + static_cast<long>(pos_), got, into.begin());
    pos_ += got;
    return FileError::kOk;
  }
  FileError Size(uint64_t& size) override {
    size = bytes_.size();
    return FileError::kOk;
  }
  FileError Identity(platform::FileIdentity& identity) override {
    identity = platform::FileIdentity{0, identity_};
    return FileError::kOk;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t identity_;
  size_t pos_ = 0;
};

std::unique_ptr<MemoryFiles> MakeFiles(MemoryFiles*& raw) {
  auto files = std::make_unique<MemoryFiles>();
  raw = files.get();
  return files;
}

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

}  // namespace

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

void MemoryFiles::Put(const std::string& name, std::span<const uint8_t> bytes) {
  files[platform::FoldCase(name)] = std::vector<uint8_t>(bytes.begin(), bytes.end());
}

const std::vector<uint8_t>* MemoryFiles::Find(const std::string& name) const {
  auto it = files.find(platform::FoldCase(name));
  return it == files.end() ? nullptr : &it->second;
}

FileError MemoryFiles::OpenForReading(const std::string& name,
                                      std::unique_ptr<platform::FileHandle>& out) {
  const std::vector<uint8_t>* bytes = Find(name);
  if (bytes == nullptr) return FileError::kNotFound;
  // A file's identity is its place among the names.
  const auto place =
      static_cast<uint64_t>(std::distance(files.begin(), files.find(platform::FoldCase(name))));
  out = std::make_unique<MemoryHandle>(*bytes, place);
  return FileError::kOk;
}

FileError MemoryFiles::ListDirectory(const std::string& dir, platform::DirectoryListing& out) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  out = platform::DirectoryListing(dir, std::move(names));
  return FileError::kOk;
}

FileError MemoryFiles::OpenExisting(const std::string& name,
                                    std::unique_ptr<platform::FileHandle>& out) {
  return OpenForReading(name, out);
}

FileError MemoryFiles::CheckWritable(const std::string&) {
  return refuse_writes ? FileError::kAccessDenied : FileError::kOk;
}

FileError MemoryFiles::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (refuse_writes) return FileError::kAccessDenied;
  if (disk_full) return FileError::kDiskFull;
  Put(name, bytes);
  return FileError::kOk;
}

FileError MemoryFiles::RewriteFile(const std::string& name, uint64_t at,
                                   std::span<const uint8_t> bytes) {
  if (refuse_writes) return FileError::kAccessDenied;
  if (disk_full) return FileError::kDiskFull;
  const std::vector<uint8_t>* old = Find(name);
  std::vector<uint8_t> now = old != nullptr ? *old : std::vector<uint8_t>{};
  const size_t start = std::min<size_t>(static_cast<size_t>(at), now.size());
  if (now.size() < start + bytes.size()) now.resize(start + bytes.size());
  std::copy(bytes.begin(), bytes.end(), now.begin() + static_cast<long>(start));
  Put(name, now);
  return FileError::kOk;
}

FileError MemoryFiles::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (Find(name) != nullptr) return FileError::kAlreadyExists;
  return ReplaceFile(name, bytes);
}

FuzzProgram::FuzzProgram(std::string_view script)
    : files(nullptr),
      host(platform::ParseScript(script, "fuzz"), MakeFiles(files),
           std::make_unique<platform::Console>()),
      program(host, "") {}

void FuzzProgram::StartScreen() {
  device::EnterGraphicsMode(program.machine);
  program.toolkit.Font = ShippedFont();
  toolkit::InitMouse(program.toolkit);
  toolkit::ShowMouse(program.toolkit);
  toolkit::SetMouseRange(program.toolkit, 0, 0, 640, 200);
}

const toolkit::FontTable& ShippedFont() {
  static const toolkit::FontTable font = [] {
    std::ifstream in(TESSELO_SOURCE_DIR "/data/fontdata.dat", std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    Check(!bytes.empty(), "data/fontdata.dat cannot be read");
    FuzzProgram p;
    p.files->Put("fontdata.dat", bytes);
    toolkit::LoadFont(p.program.toolkit);
    return p.program.toolkit.Font;
  }();
  return font;
}

NumberItemModel::Item NumberItemModel::Next() {
  const auto at = [this](size_t i) { return i < text_.size() ? int{text_[i]} : -1; };
  while (IsBlank(at(pos_))) ++pos_;
  Item item;
  if (pos_ >= text_.size()) {
    item.error = 62;
    return item;
  }
  for (int c = at(pos_); c != -1 && c != ',' && !IsBlank(c) && c != '\r' && c != '\n';
       c = at(pos_)) {
    item.text += static_cast<char>(c);
    ++pos_;
  }
  while (IsBlank(at(pos_))) ++pos_;
  if (at(pos_) == ',' || at(pos_) == '\n') {
    ++pos_;
  } else if (at(pos_) == '\r') {
    ++pos_;
    if (at(pos_) == '\n') ++pos_;
  }
  const int32_t value = device::RoundHalfEven(device::NumberItemValue(item.text));
  if (value < -32768 || value > 32767) {
    item.error = 6;
  } else {
    item.value = static_cast<int16_t>(value);
  }
  return item;
}

std::vector<uint8_t> WithLeadingBlanks(const uint8_t* data, size_t size, size_t max_blanks) {
  if (size < 2) return std::vector<uint8_t>(data, data + size);
  const size_t blanks = (data[0] | (data[1] << 8)) % (max_blanks + 1);
  std::vector<uint8_t> bytes(blanks, ' ');
  bytes.insert(bytes.end(), data + 2, data + size);
  return bytes;
}

}  // namespace tesselo::fuzz
