/*
 * Picks the host file system's call that matches the given source and passes its error and handle
 * on unchanged.
 */
#include "device/file_source.h"

#include "device/host_access.h"

namespace tesselo::device {

platform::FileError OpenToRead(Machine& m, const std::string& name, FileSource source,
                               std::unique_ptr<platform::FileHandle>& out) {
  platform::FileSystem& files = HostOf(m).files();
  return source == FileSource::kShipped ? files.OpenShipped(name, out)
                                        : files.OpenForReading(name, out);
}

}  // namespace tesselo::device
