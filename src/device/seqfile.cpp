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
constexpr size_t kCtrlZWindow = 128;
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

// The next byte of an input file without taking it, or kNoByte at the end.
int PeekInput(NumberedFile& file) {
  if (file.input_pos < file.input_buffer.size()) return file.input_buffer[file.input_pos];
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

void AppendNumberText(std::vector<uint8_t>& out, int16_t value) {
  const std::string digits = std::to_string(value < 0 ? -static_cast<int>(value) : value);
  out.push_back(value < 0 ? '-' : ' ');
  out.insert(out.end(), digits.begin(), digits.end());
}

void Discard(NumberedFile& file) {
  file = NumberedFile{};
}

// Where an append writes: the file as it is, and the first Ctrl-Z among its last 128 bytes, or
// its end.
struct AppendStart {
  std::vector<uint8_t> old_bytes;
  size_t write_start = 0;
};

AppendStart ReadForAppend(platform::FileSystem& files, const std::string& name) {
  AppendStart start;
  const platform::FileError read_error = files.ReadExisting(name, start.old_bytes);
  if (read_error == platform::FileError::kNotFound) {
    start.old_bytes.clear();
  } else {
    CheckFileResult(read_error, name);
  }
  CheckFileResult(files.CheckWritable(name), name);
  const std::vector<uint8_t>& old = start.old_bytes;
  const size_t window_start = old.size() > kCtrlZWindow ? old.size() - kCtrlZWindow : 0;
  const auto ctrl_z = std::find(old.begin() + static_cast<long>(window_start), old.end(), kCtrlZ);
  start.write_start = static_cast<size_t>(ctrl_z - old.begin());
  return start;
}

// The old bytes up to the start, the new text over them, and any old bytes beyond it, put in
// place of the file at once.
platform::FileError WriteAppended(platform::FileSystem& files, const std::string& name,
                                  const AppendStart& start, std::span<const uint8_t> written) {
  const std::vector<uint8_t>& old = start.old_bytes;
  std::vector<uint8_t> bytes(old.begin(), old.begin() + static_cast<long>(start.write_start));
  bytes.insert(bytes.end(), written.begin(), written.end());
  const size_t overwritten_end = start.write_start + written.size();
  if (overwritten_end < old.size()) {
    bytes.insert(bytes.end(), old.begin() + static_cast<long>(overwritten_end), old.end());
  }
  return files.ReplaceFile(name, bytes);
}

void Commit(NumberedFile& file, platform::FileSystem& files) {
  const std::string name = file.name;
  const platform::FileError error = WriteAppended(
      files, name, AppendStart{std::move(file.old_bytes), file.write_start}, file.written);
  Discard(file);
  CheckFileResult(error, name);
}

}  // namespace

void OpenInput(Machine& m, const std::string& name, int file_number) {
  NumberedFile& file = FreeSlot(m, name, file_number);
  std::unique_ptr<platform::FileHandle> handle;
  CheckFileResult(HostOf(m).files().OpenForReading(name, handle), name);
  Discard(file);
  file.mode = NumberedFile::Mode::kInput;
  file.name = name;
  file.input = std::move(handle);
}

void OpenAppend(Machine& m, const std::string& name, int file_number) {
  NumberedFile& file = FreeSlot(m, name, file_number);
  AppendStart start = ReadForAppend(HostOf(m).files(), name);
  Discard(file);
  file.mode = NumberedFile::Mode::kAppend;
  file.name = name;
  file.write_start = start.write_start;
  file.old_bytes = std::move(start.old_bytes);
}

void AppendToFile(platform::FileSystem& files, const std::string& name,
                  std::span<const uint8_t> text) {
  CheckFileName(name);
  CheckFileResult(WriteAppended(files, name, ReadForAppend(files, name), text), name);
}

int16_t ReadNumberItem(Machine& m, int file_number) {
  NumberedFile& file = OpenSlot(m, file_number);
  if (file.mode != NumberedFile::Mode::kInput) RaiseFatalError(kBadFileMode);
  SkipBlanks(file);
  if (PeekInput(file) == kNoByte) RaiseFileError(kInputPastEndOfFile, file.name);
  std::string item;
  for (int c = PeekInput(file); !EndsItem(c); c = PeekInput(file)) {
    item += static_cast<char>(c);
    SkipInput(file);
  }
  SkipBlanks(file);
  const int next = PeekInput(file);
  if (next == ',' || next == '\n') {
    SkipInput(file);
  } else if (next == '\r') {
    SkipInput(file);
    if (PeekInput(file) == '\n') SkipInput(file);
  }
  const int32_t value = RoundHalfEven(NumberItemValue(item));
  if (value < -32768 || value > 32767) RaiseFileError(kOverflow, file.name);
  return static_cast<int16_t>(value);
}

void WriteText(Machine& m, int file_number, std::initializer_list<TextItem> items, bool line_end) {
  NumberedFile& file = OpenSlot(m, file_number);
  if (file.mode != NumberedFile::Mode::kAppend) RaiseFatalError(kBadFileMode);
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
