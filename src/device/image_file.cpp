#include <cstdint>
#include <memory>
#include <vector>

#include "device/blocks.h"
#include "device/fatal_error.h"
#include "device/file_error_number.h"

namespace tesselo::device {
namespace {

constexpr size_t kImageHeaderBytes = 7;
constexpr uint8_t kImageMark = 0xFD;
constexpr uint16_t kBiosSegment = 0x0040;
constexpr uint16_t kTickOffset = 0x006C;

// Reads until `into` is full or the file ends; returns how many bytes arrived.
size_t ReadFully(platform::FileHandle& file, std::span<uint8_t> into, const std::string& name) {
  size_t total = 0;
  while (total < into.size()) {
    size_t got = 0;
    CheckFileResult(file.Read(into.subspan(total), got), name);
    if (got == 0) break;
    total += got;
  }
  return total;
}

}  // namespace

void LoadImageFile(Machine& m, const std::string& name, std::span<uint8_t> dest) {
  CheckFileName(name);
  std::unique_ptr<platform::FileHandle> file;
  CheckFileResult(m.host.files().OpenForReading(name, file), name);
  uint8_t header[kImageHeaderBytes];
  if (ReadFully(*file, header, name) < kImageHeaderBytes) RaiseFatalError(kBadFileMode);
  const size_t length = header[5] | (header[6] << 8);
  // A length beyond the destination would spill into whatever lies after it: refused.
  if (length > dest.size()) RaiseFatalError(kBadFileMode);
  std::vector<uint8_t> data(length);
  if (ReadFully(*file, data, name) < length) RaiseFatalError(kBadFileMode);
  std::copy(data.begin(), data.end(), dest.begin());
}

void SaveImageFile(Machine& m, const std::string& name, std::span<const uint8_t> source,
                   uint16_t offset_field) {
  CheckFileName(name);
  if (source.size() > 0xFFFF) RaiseFatalError(kIllegalFunctionCall);
  const uint16_t segment = m.bios_segment_selected ? kBiosSegment : kDataSegment;
  const size_t length = source.size();
  std::vector<uint8_t> bytes;
  bytes.reserve(kImageHeaderBytes + length);
  bytes.push_back(kImageMark);
  bytes.push_back(static_cast<uint8_t>(segment & 0xFF));
  bytes.push_back(static_cast<uint8_t>(segment >> 8));
  bytes.push_back(static_cast<uint8_t>(offset_field & 0xFF));
  bytes.push_back(static_cast<uint8_t>(offset_field >> 8));
  bytes.push_back(static_cast<uint8_t>(length & 0xFF));
  bytes.push_back(static_cast<uint8_t>(length >> 8));
  bytes.insert(bytes.end(), source.begin(), source.end());
  CheckFileResult(m.host.files().ReplaceFile(name, bytes), name);
}

void SelectBiosSegment(Machine& m) {
  m.bios_segment_selected = true;
}

void SelectDataSegment(Machine& m) {
  m.bios_segment_selected = false;
}

uint8_t PeekByte(Machine& m, uint16_t offset) {
  // The program reads its own buffers directly; of the BIOS area only the tick byte exists.
  if (m.bios_segment_selected && offset == kTickOffset) return m.host.ReadTickByte();
  return 0;
}

}  // namespace tesselo::device
