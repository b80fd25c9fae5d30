/*
 * Runs a whole program on the headless host with its output caught in temporary files, and builds
 * and takes apart the image files the tests feed it. IsolatedProgram ties the temporary streams
 * and a recording file system to the host, then builds the program on top; tests read the output
 * and the requested names back afterwards. The image helpers share one layout, a 7-byte header
 * followed by the data. Menus and notices are recognised from a few sampled pixels.
 */
#include "shell/shell_test_support.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tesselo::shelltest {
namespace {

constexpr const char* kShippedFiles[] = {"fontdata.dat", "tesselo.pal",  "bgpic.tsl",
                                         "tilebutt.tsl", "tilemove.tsl", "tilecol.tsl",
                                         "tilesize.tsl", "tileed1.tsl",  "soon.tsl"};

// Flushes first so that buffered output is included. Reading to the end leaves the position there,
// so later output is appended and another call returns the whole text again.
std::string ReadStream(std::FILE* f) {
  std::fflush(f);
  std::string text;
  std::rewind(f);
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  return text;
}

std::FILE* TempFile() {
  std::FILE* f = testing::TemporaryFile();
  if (f == nullptr) throw std::runtime_error("tmpfile failed");
  return f;
}

// The host takes ownership of the file system, so the plain pointer is handed out before the move.
// It is valid only as long as the host lives.
std::unique_ptr<RecordingFiles> MakeFiles(std::vector<std::filesystem::path> dirs,
                                          RecordingFiles*& raw) {
  auto files = std::make_unique<RecordingFiles>(std::move(dirs));
  raw = files.get();
  return files;
}

}  // namespace

// The name is recorded before the call is passed on, so failed requests count too; repeats are
// kept in order. The other overrides here work the same way.
platform::FileError RecordingFiles::OpenForReading(const std::string& name,
                                                   std::unique_ptr<platform::FileHandle>& out) {
  names.push_back(name);
  return real_.OpenForReading(name, out);
}

platform::FileError RecordingFiles::OpenShipped(const std::string& name,
                                                std::unique_ptr<platform::FileHandle>& out) {
  names.push_back(name);
  return real_.OpenShipped(name, out);
}

platform::FileError RecordingFiles::OpenExisting(const std::string& name,
                                                 std::unique_ptr<platform::FileHandle>& out) {
  names.push_back(name);
  return real_.OpenExisting(name, out);
}

platform::FileError RecordingFiles::CheckWritable(const std::string& name) {
  names.push_back(name);
  return real_.CheckWritable(name);
}

platform::FileError RecordingFiles::ReplaceFile(const std::string& name,
                                                std::span<const uint8_t> bytes) {
  names.push_back(name);
  return real_.ReplaceFile(name, bytes);
}

platform::FileError RecordingFiles::RewriteFile(const std::string& name, uint64_t at,
                                                std::span<const uint8_t> bytes) {
  names.push_back(name);
  return real_.RewriteFile(name, at, bytes);
}

platform::FileError RecordingFiles::CreateNewFile(const std::string& name,
                                                  std::span<const uint8_t> bytes) {
  names.push_back(name);
  return real_.CreateNewFile(name, bytes);
}

std::string RecordingFiles::NameOnDisk(const std::string& name) {
  names.push_back(name);
  return real_.NameOnDisk(name);
}

// Members are initialised in the order they are declared, and files must come before host:
// MakeFiles sets it while host is being built, and a later nullptr would wipe that out. The
// program comes last because it needs the finished host.
IsolatedProgram::IsolatedProgram(std::string command_line, std::string_view script,
                                 std::vector<std::filesystem::path> data_dirs)
    : out_(TempFile()),
      err_(TempFile()),
      files(nullptr),
      host(platform::ParseScript(script, "script"), MakeFiles(std::move(data_dirs), files),
           std::make_unique<platform::Console>(out_, err_)),
      program(host, std::move(command_line)) {}

IsolatedProgram::~IsolatedProgram() {
  std::fclose(out_);
  std::fclose(err_);
}

std::string IsolatedProgram::Out() const {
  return ReadStream(out_);
}
std::string IsolatedProgram::Err() const {
  return ReadStream(err_);
}

// The length goes into bytes 5 and 6, low byte first: 404 becomes 0x94, 0x01. Two bytes hold at
// most 65535; bytes 1 to 4 stay zero.
std::vector<uint8_t> ImageFileBytes(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file(7 + data.size());
  file[0] = 0xFD;
  file[5] = static_cast<uint8_t>(data.size() & 0xFF);
  file[6] = static_cast<uint8_t>(data.size() >> 8);
  std::copy(data.begin(), data.end(), file.begin() + 7);
  return file;
}

// The width is stored in bits in a single byte, so it can be at most 31 pixels, and the height at
// most 255. A 20 x 20 tile starts with 160, 0, 20, 0 and has 404 data bytes.
std::vector<uint8_t> TileFileBytes(int width, int height, uint8_t colour) {
  std::vector<uint8_t> block = {static_cast<uint8_t>(8 * width), static_cast<uint8_t>(0),
                                static_cast<uint8_t>(height), static_cast<uint8_t>(0)};
  block.resize(4 + static_cast<size_t>(width * height), colour);
  return ImageFileBytes(block);
}

// Takes everything after the header without consulting the stored length; the file must have at
// least 7 bytes.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& file) {
  return std::vector<uint8_t>(file.begin() + 7, file.end());
}

void CopyShippedFiles(const testing::ScratchDir& dir) {
  for (const char* name : kShippedFiles) {
    dir.Write(name, testing::ReadFileBytes(testing::BuildDir() / name));
  }
}

// Expects rows of 320 pixels. A menu needs colour 60 on its left edge and 57 on its right and
// bottom edges; the notice also needs 54 inside. The first match wins.
Shown WhatIsShown(const std::vector<uint8_t>& screen) {
  auto at = [&](int x, int y) { return screen[y * 320 + x]; };
  if (at(0, 50) == 60 && at(80, 50) == 57 && at(40, 94) == 57) return Shown::kFileMenu;
  if (at(37, 30) == 60 && at(117, 30) == 57 && at(77, 49) == 57) return Shown::kEditMenu;
  if (at(73, 25) == 60 && at(153, 25) == 57 && at(113, 40) == 57) return Shown::kProgramMenu;
  if (at(79, 90) == 60 && at(241, 90) == 51 && at(160, 103) == 51 && at(85, 100) == 54) {
    return Shown::kNotice;
  }
  return Shown::kNothing;
}

const char* ShownName(Shown shown) {
  switch (shown) {
    case Shown::kNothing:
      return "nothing";
    case Shown::kFileMenu:
      return "File menu";
    case Shown::kEditMenu:
      return "Edit menu";
    case Shown::kProgramMenu:
      return "Program menu";
    case Shown::kNotice:
      return "notice";
  }
  return "?";
}

// Cuts off what follows the pixels; a shorter file would be filled up with zeros.
std::vector<uint8_t> DumpPixels(const testing::ScratchDir& dir, const std::string& name) {
  std::vector<uint8_t> bytes = dir.Read(name);
  bytes.resize(platform::kScreenBytes);
  return bytes;
}

}  // namespace tesselo::shelltest
