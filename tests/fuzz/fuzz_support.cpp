/*
 * Gives the fuzz targets a program that runs on in-memory files, and reference models to compare
 * it with. A target builds a FuzzProgram, puts its input into files, runs the code and passes each
 * expectation to Check, which aborts so that the fuzzer records a crash. The shipped palette and
 * font are read from the source tree once per process and then shared.
 */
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

// The host takes ownership of the files; raw lets a target still reach them, but only while the
// host lives.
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

FileError MemoryFiles::Refusal() const {
  if (refuse_writes) return FileError::kAccessDenied;
  return disk_full ? FileError::kDiskFull : FileError::kOk;
}

// A full disk is not reported here, so it shows up only when the bytes are written.
FileError MemoryFiles::CheckWritable(const std::string& name) {
  if (refuse_writes) return FileError::kAccessDenied;
  return MemoryFileSystem::CheckWritable(name);
}

// Refusing before the base class is called leaves the stored bytes as they were, which the append
// target checks.
FileError MemoryFiles::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = Refusal(); e != FileError::kOk) return e;
  return MemoryFileSystem::ReplaceFile(name, bytes);
}

FileError MemoryFiles::RewriteFile(const std::string& name, uint64_t at,
                                   std::span<const uint8_t> bytes) {
  if (FileError e = Refusal(); e != FileError::kOk) return e;
  return MemoryFileSystem::RewriteFile(name, at, bytes);
}

FileError MemoryFiles::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = Refusal(); e != FileError::kOk) return e;
  return MemoryFileSystem::CreateNewFile(name, bytes);
}

// files must be set to null before host is built, because MakeFiles stores the real pointer in it
// during that step.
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
  // The mouse's x counts half pixels, so 640 spans the 320 screen columns.
  toolkit::SetMouseRange(program.toolkit, 0, 0, 640, 200);
}

const tsl::Palette& ShippedPalette() {
  static const tsl::Palette palette = [] {
    std::ifstream in(TESSELO_SOURCE_DIR "/data/tesselo.pal", std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    Check(!bytes.empty(), "data/tesselo.pal cannot be read");
    return tsl::ParsePalette(bytes, "tesselo.pal");
  }();
  return palette;
}

const toolkit::FontTable& ShippedFont() {
  static const toolkit::FontTable font = [] {
    std::ifstream in(TESSELO_SOURCE_DIR "/data/fontdata.dat", std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    Check(!bytes.empty(), "data/fontdata.dat cannot be read");
    // StartScreen must not be called here: it asks for ShippedFont, whose static is still being
    // initialised.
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
  // At most one separator is consumed, with CR LF as one, so "1,,2" yields an empty item between 1
  // and 2.
  if (at(pos_) == ',' || at(pos_) == '\n') {
    ++pos_;
  } else if (at(pos_) == '\r') {
    ++pos_;
    if (at(pos_) == '\n') ++pos_;
  }
  const int32_t value = device::RoundHalfEven(device::NumberItemValue(item.text));
  // Rounding comes before the range test: 32767.5 rounds to 32768 and fails, while -32768.5 rounds
  // to -32768 and fits. The position has already moved on, so the next call continues after a
  // failed item.
  if (value < -32768 || value > 32767) {
    item.error = 6;
  } else {
    item.value = static_cast<int16_t>(value);
  }
  return item;
}

std::vector<uint8_t> WithLeadingBlanks(const uint8_t* data, size_t size, size_t max_blanks) {
  if (size < 2) return std::vector<uint8_t>(data, data + size);
  // The first two bytes, low byte first, choose the blanks: 10000 with max_blanks 4200 gives 10000
  // % 4201 = 1598.
  const size_t blanks = (data[0] | (data[1] << 8)) % (max_blanks + 1);
  std::vector<uint8_t> bytes(blanks, ' ');
  bytes.insert(bytes.end(), data + 2, data + size);
  return bytes;
}

}  // namespace tesselo::fuzz
