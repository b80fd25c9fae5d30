// What the fuzz targets share: files in memory, a fresh program over them for each input, the
// shipped font and palette, the number-item rules as a model, and a check that stops the run
// with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/headless/headless_host.h"
#include "platform/memory_file_system.h"
#include "shell/program.h"
#include "toolkit/toolkit.h"
#include "tsl/palette.h"

namespace tesselo::fuzz {

// Aborts with `what` unless `ok`: libFuzzer keeps the input that did it.
void Check(bool ok, const char* what);

// Files in memory, with the program's name rule, and writes that can be made to fail.
class MemoryFiles : public platform::MemoryFileSystem {
 public:
  bool refuse_writes = false;  // CheckWritable and the writes answer "access denied"
  bool disk_full = false;      // ReplaceFile, RewriteFile and CreateNewFile answer "disk full"

  // The bytes of the file `name` refers to; null when there is none.
  const std::vector<uint8_t>* Find(const std::string& name) { return Bytes(NameOnDisk(name)); }

  platform::FileError CheckWritable(const std::string& name) override;
  platform::FileError ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) override;
  platform::FileError RewriteFile(const std::string& name, uint64_t at,
                                  std::span<const uint8_t> bytes) override;
  platform::FileError CreateNewFile(const std::string& name,
                                    std::span<const uint8_t> bytes) override;

 private:
  // Why a write fails, or kOk.
  platform::FileError Refusal() const;
};

// A fresh program over the headless host and its own files in memory.
struct FuzzProgram {
  explicit FuzzProgram(std::string_view script = "");

  MemoryFiles* files;  // owned by the host
  platform::HeadlessHost host;
  shell::Program program;

  // The graphics mode, the shipped font (read once per process), the mouse shown.
  void StartScreen();
};

// The shipped font, as LoadFont reads it from data/fontdata.dat.
const toolkit::FontTable& ShippedFont();

// The shipped palette, data/tesselo.pal, as tsl reads it.
const tsl::Palette& ShippedPalette();

// The numeric items of a text file, as ReadNumberItem takes them one after the other.
class NumberItemModel {
 public:
  explicit NumberItemModel(std::span<const uint8_t> text) : text_(text) {}

  struct Item {
    std::string text;
    int error = 0;  // 62 at the end of the file, 6 out of range, else 0
    int16_t value = 0;
  };
  Item Next();

 private:
  std::span<const uint8_t> text_;
  size_t pos_ = 0;
};

// The bytes of a whole file of the fuzzer's input that starts with a two-byte count of blanks
// put before the rest: the fuzzer chooses where the rest meets the reader's buffer ends.
std::vector<uint8_t> WithLeadingBlanks(const uint8_t* data, size_t size, size_t max_blanks);

}  // namespace tesselo::fuzz
