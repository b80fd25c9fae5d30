/*
 * Moves image files between the host's file system and byte spans. Loading reads a bounded number
 * of bytes into a temporary buffer, parses them and then copies the data out; saving encodes the
 * whole file in memory before handing it over for replacement. Failures leave as fatal errors, and
 * memory that runs out during either operation becomes error 7.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/blocks.h"
#include "device/fatal_error.h"
#include "device/file_error_number.h"
#include "device/host_access.h"
#include "device/image_format.h"

namespace tesselo::device {
namespace {

// Reads until `limit` bytes have arrived or the file ends.
std::vector<uint8_t> ReadUpTo(platform::FileHandle& file, size_t limit, const std::string& name) {
  std::vector<uint8_t> bytes(limit);
  size_t total = 0;
  while (total < limit) {
    size_t got = 0;
    CheckFileResult(file.Read(std::span(bytes).subspan(total), got), name);
    // A read may bring fewer bytes than asked for, so only one that brings none counts as the end
    // of the file.
    if (got == 0) break;
    total += got;
  }
  bytes.resize(total);
  return bytes;
}

}  // namespace

size_t LoadImageFile(Machine& m, const std::string& name, std::span<uint8_t> dest,
                     FileSource source) {
  CheckFileName(name);
  return GuardMemory(name, [&] {
    std::unique_ptr<platform::FileHandle> file;
    CheckFileResult(OpenToRead(m, name, source, file), name);
    // No more than the header and a destination's worth can matter.
    const std::vector<uint8_t> bytes =
        ReadUpTo(*file, kImageHeaderBytes + std::min(dest.size(), kMaxImageData), name);
    const ParsedImage image = ParseImageFile(bytes, dest.size());
    if (image.error() != 0) RaiseFileError(image.error(), name);
    // The destination is first written here, after the reads and the parse have succeeded, so an
    // earlier error leaves it as it was.
    std::copy(image.data.begin(), image.data.end(), dest.begin());
    return image.data.size();
  });
}

void SaveImageFile(Machine& m, const std::string& name, std::span<const uint8_t> source,
                   uint16_t offset_field) {
  CheckFileName(name);
  if (source.size() > kMaxImageData) RaiseFatalError(kIllegalFunctionCall);
  GuardMemory(name, [&] {
    const std::vector<uint8_t> bytes = EncodeImageFile(source, offset_field, kDataSegment);
    CheckFileResult(HostOf(m).files().ReplaceFile(name, bytes), name);
  });
}

}  // namespace tesselo::device
