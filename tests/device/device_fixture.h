// A fresh machine over the headless host, in a scratch directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/fatal_error.h"
#include "device/machine.h"
#include "device/screen.h"
#include "platform/headless/headless_host.h"
#include "support/harness.h"

namespace tesselo::device {

// The error number `action` raises, or 0 when it raises none.
inline int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& error) {
    return error.number();
  }
  return 0;
}

// The real file system, except that replacing a file can be made to fail as a full disk does.
class FailingFileSystem : public platform::FileSystem {
 public:
  FailingFileSystem() : real_(platform::DefaultDataDirectories()) {}

  platform::FileError replace_error = platform::FileError::kOk;

  platform::FileError OpenForReading(const std::string& name,
                                     std::unique_ptr<platform::FileHandle>& out) override {
    return real_.OpenForReading(name, out);
  }
  platform::FileError OpenExisting(const std::string& name,
                                   std::unique_ptr<platform::FileHandle>& out) override {
    return real_.OpenExisting(name, out);
  }
  platform::FileError CheckWritable(const std::string& name) override {
    return real_.CheckWritable(name);
  }
  platform::FileError ReplaceFile(const std::string& name,
                                  std::span<const uint8_t> bytes) override {
    if (replace_error != platform::FileError::kOk) return replace_error;
    return real_.ReplaceFile(name, bytes);
  }
  platform::FileError RewriteFile(const std::string& name, uint64_t at,
                                  std::span<const uint8_t> bytes) override {
    if (replace_error != platform::FileError::kOk) return replace_error;
    return real_.RewriteFile(name, at, bytes);
  }
  platform::FileError CreateNewFile(const std::string& name,
                                    std::span<const uint8_t> bytes) override {
    if (replace_error != platform::FileError::kOk) return replace_error;
    return real_.CreateNewFile(name, bytes);
  }
  std::string NameOnDisk(const std::string& name) override { return real_.NameOnDisk(name); }
  platform::FileError ListDirectory(const std::string& dir,
                                    platform::DirectoryListing& out) override {
    return real_.ListDirectory(dir, out);
  }

 private:
  platform::HostFileSystem real_;
};

// Console output goes to temporary files the test reads back.
class CapturedConsole {
 public:
  CapturedConsole() : out_(testing::TemporaryFile()), err_(testing::TemporaryFile()) {}
  ~CapturedConsole() {
    std::fclose(out_);
    std::fclose(err_);
  }
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  std::unique_ptr<platform::Console> MakeConsole() {
    return std::make_unique<platform::Console>(out_, err_);
  }
  std::string Out() { return Contents(out_); }
  std::string Err() { return Contents(err_); }

 private:
  static std::string Contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
    return text;
  }
  std::FILE* out_;
  std::FILE* err_;
};

// The scratch directory is made before the host, so every relative name lands in it.
class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest()
      : files_(new FailingFileSystem()),
        host_(std::vector<platform::ScriptStep>{}, std::unique_ptr<platform::FileSystem>(files_),
              console_.MakeConsole()),
        m(host_, "") {}

  void EnterGraphics() { EnterGraphicsMode(m); }
  uint8_t Pixel(int x, int y) const { return m.video.pixels[y * 320 + x]; }
  void SetRaw(int x, int y, uint8_t value) { m.video.pixels[y * 320 + x] = value; }
  // Every pixel a different-looking value, so copied rectangles show where they came from.
  void FillPattern() {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) SetRaw(x, y, static_cast<uint8_t>(x * 7 + y * 13 + 1));
    }
  }
  std::vector<uint8_t> Screen() const { return {m.video.pixels.begin(), m.video.pixels.end()}; }

  testing::ScratchDir scratch;
  CapturedConsole console_;
  FailingFileSystem* files_;  // owned by the host
  platform::HeadlessHost host_;
  Machine m;
};

}  // namespace tesselo::device
