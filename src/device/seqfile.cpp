#include "device/seqfile.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/fatal_error.h"
#include "device/file_error_number.h"
#include "device/host_access.h"
#include "device/screen.h"

namespace tesselo::device {
namespace {

constexpr size_t kReadChunk = 4096;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr int kNoByte = -1;

void CheckNumber(int file_number) {
  if (file_number < 1 || file_number > 255) RaiseFatalError(kBadFileNameOrNumber);
}

NumberedFile& FreeSlot(Machine& m, const std::string& name, int file_number) {
  CheckNumber(file_number);
  NumberedFile& file = m.files[file_number];
  if (file.mode != NumberedFile::Mode::kClosed) RaiseFatalError(kFileAlreadyOpen);
  CheckFileName(name);
  return file;
}

NumberedFile& OpenSlot(Machine& m, int file_number) {
  CheckNumber(file_number);
  NumberedFile& file = m.files[file_number];
  if (file.mode == NumberedFile::Mode::kClosed) RaiseFatalError(kBadFileNameOrNumber);
  return file;
}

// The first byte of the next chunk of an input file, read when the buffer is used up, or
// kNoByte at the end.
int RefillInput(NumberedFile& file) {
  if (file.input_eof) return kNoByte;
  file.input_buffer.resize(kReadChunk);
  size_t got = 0;
  const platform::FileError error = file.input->Read(file.input_buffer, got);
  file.input_buffer.resize(error == platform::FileError::kOk ? got : 0);
  file.input_pos = 0;
  CheckFileResult(error, file.name);
  if (got == 0) {
    file.input_eof = true;
    return kNoByte;
  }
  return file.input_buffer[0];
}

// The next byte of an input file without taking it, or kNoByte at the end. Only the refill is
// a call: the browser build pays for every call that may throw where a destructor waits, and
// numbers are read a byte at a time.
inline int PeekInput(NumberedFile& file) {
  if (file.input_pos < file.input_buffer.size()) return file.input_buffer[file.input_pos];
  return RefillInput(file);
}

void SkipInput(NumberedFile& file) {
  ++file.input_pos;
}

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

bool EndsItem(int c) {
  return c == kNoByte || c == ',' || IsBlank(c) || c == '\r' || c == '\n';
}

void SkipBlanks(NumberedFile& file) {
  while (IsBlank(PeekInput(file))) SkipInput(file);
}

// The text of the item at the read position, taken: a view of the buffer where the item lies
// wholly in it, which is nearly always, else gathered across refills into the file's own
// scratch text. Nothing here needs cleaning up when a read fails, which keeps the browser build
// from wrapping each call of the loop that reads the font.
std::string_view TakeItem(NumberedFile& file) {
  const auto& buffer = file.input_buffer;
  const size_t start = file.input_pos;
  size_t end = start;
  while (end < buffer.size() && !EndsItem(buffer[end])) ++end;
  file.input_pos = end;
  if (end < buffer.size()) {
    return {reinterpret_cast<const char*>(buffer.data()) + start, end - start};
  }
  file.item_text.assign(buffer.begin() + static_cast<long>(start), buffer.end());
  for (int c = PeekInput(file); !EndsItem(c); c = PeekInput(file)) {
    file.item_text += static_cast<char>(c);
    SkipInput(file);
  }
  return file.item_text;
}

void AppendNumberText(std::vector<uint8_t>& out, int16_t value) {
  const std::string digits = std::to_string(value < 0 ? -static_cast<int>(value) : value);
  out.push_back(value < 0 ? '-' : ' ');
  out.insert(out.end(), digits.begin(), digits.end());
}

void Discard(NumberedFile& file) {
  file = NumberedFile{};
}

void Commit(NumberedFile& file, platform::FileSystem& files) {
  const std::string name = file.name;
  const uint64_t at = file.write_start;
  const std::vector<uint8_t> written = std::move(file.written);
  Discard(file);
  GuardMemory(name, [&] { CheckFileResult(files.RewriteFile(name, at, written), name); });
}

// Where appending to the file starts: at the first of the Ctrl-Z bytes that end it (the end
// mark DOS editors padded a file with), else at its end. A Ctrl-Z with any other byte after it
// is text, a CP437 arrow in a string say, and stays. The file is read through once.
uint64_t AppendPosition(platform::FileHandle& old, const std::string& name) {
  std::vector<uint8_t> chunk(kReadChunk);
  uint64_t size = 0;
  uint64_t mark = 0;  // the length of the run of Ctrl-Z bytes at the end of what was read
  for (;;) {
    size_t got = 0;
    CheckFileResult(old.Read(chunk, got), name);
    const auto read = std::span(chunk).first(got);
    const auto text_end =
        std::find_if(read.rbegin(), read.rend(), [](uint8_t b) { return b != kCtrlZ; });
    const auto run = static_cast<uint64_t>(text_end - read.rbegin());
    mark = run == got ? mark + run : run;
    size += got;
    if (got < chunk.size()) break;
  }
  return size - mark;
}

// Where an append to the file writes, checking that it may be written: 0 for a missing file.
uint64_t AppendStart(platform::FileSystem& files, const std::string& name) {
  const uint64_t start = GuardMemory(name, [&] {
    std::unique_ptr<platform::FileHandle> old;
    const platform::FileError open_error = files.OpenExisting(name, old);
    if (open_error == platform::FileError::kNotFound) return uint64_t{0};
    CheckFileResult(open_error, name);
    return AppendPosition(*old, name);
  });
  CheckFileResult(files.CheckWritable(name), name);
  return start;
}

void AppendItems(NumberedFile& file, std::initializer_list<TextItem> items, bool line_end) {
  for (const TextItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      file.written.insert(file.written.end(), text->begin(), text->end());
    } else {
      AppendNumberText(file.written, std::get<int16_t>(item));
      file.written.push_back(' ');
    }
  }
  if (line_end) {
    file.written.push_back('\r');
    file.written.push_back('\n');
  }
}

}  // namespace

void OpenInput(Machine& m, const std::string& name, int file_number, FileSource source) {
  NumberedFile& file = FreeSlot(m, name, file_number);
  std::unique_ptr<platform::FileHandle> handle;
  CheckFileResult(OpenToRead(m, name, source, handle), name);
  Discard(file);
  file.mode = NumberedFile::Mode::kInput;
  file.name = name;
  file.input = std::move(handle);
}

void OpenAppend(Machine& m, const std::string& name, int file_number) {
  NumberedFile& file = FreeSlot(m, name, file_number);
  const uint64_t write_start = AppendStart(HostOf(m).files(), name);
  Discard(file);
  file.mode = NumberedFile::Mode::kAppend;
  file.name = name;
  file.write_start = write_start;
}

void AppendToFile(platform::FileSystem& files, const std::string& name,
                  std::span<const uint8_t> text) {
  CheckFileName(name);
  const uint64_t at = AppendStart(files, name);
  GuardMemory(name, [&] { CheckFileResult(files.RewriteFile(name, at, text), name); });
}

int16_t ReadNumberItem(Machine& m, int file_number) {
  NumberedFile& file = OpenSlot(m, file_number);
  if (file.mode != NumberedFile::Mode::kInput) RaiseFatalError(kBadFileMode);
  SkipBlanks(file);
  if (PeekInput(file) == kNoByte) RaiseFileError(kInputPastEndOfFile, file.name);
  // Valued before the separator is read: the text may lie in the buffer, which a refill reuses.
  const double number = NumberItemValue(TakeItem(file));
  SkipBlanks(file);
  const int next = PeekInput(file);
  if (next == ',' || next == '\n') {
    SkipInput(file);
  } else if (next == '\r') {
    SkipInput(file);
    if (PeekInput(file) == '\n') SkipInput(file);
  }
  const int32_t value = RoundHalfEven(number);
  if (value < -32768 || value > 32767) RaiseFileError(kOverflow, file.name);
  return static_cast<int16_t>(value);
}

void WriteText(Machine& m, int file_number, std::initializer_list<TextItem> items, bool line_end) {
  NumberedFile& file = OpenSlot(m, file_number);
  if (file.mode != NumberedFile::Mode::kAppend) RaiseFatalError(kBadFileMode);
  GuardMemory(file.name, [&] { AppendItems(file, items, line_end); });
}

void CloseFile(Machine& m, int file_number) {
  CheckNumber(file_number);
  NumberedFile& file = m.files[file_number];
  switch (file.mode) {
    case NumberedFile::Mode::kClosed:
      return;
    case NumberedFile::Mode::kInput:
      Discard(file);
      return;
    case NumberedFile::Mode::kAppend:
      Commit(file, HostOf(m).files());
      return;
  }
}

void CloseAllFiles(Machine& m, bool commit) {
  // Every file is closed even when one of them fails; the first failure is raised afterwards.
  std::optional<FatalError> first_error;
  for (int number = 1; number < static_cast<int>(m.files.size()); ++number) {
    if (m.files[number].mode == NumberedFile::Mode::kClosed) continue;
    if (!commit) {
      Discard(m.files[number]);
      continue;
    }
    try {
      CloseFile(m, number);
    } catch (const FatalError& error) {
      if (!first_error) first_error = error;
    }
  }
  if (first_error) throw *first_error;
}

}  // namespace tesselo::device
