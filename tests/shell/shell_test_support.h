// Helpers the shell suites share: a program with its own file system and console, tile files,
// and what a screen shows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_host.h"
#include "shell/program.h"
#include "support/harness.h"

namespace tesselo::shelltest {

// The current directory's files, searched in `data_dirs` after it, with every name the program
// asks for recorded.
class RecordingFiles : public platform::FileSystem {
 public:
  explicit RecordingFiles(std::vector<std::filesystem::path> data_dirs) : real_(data_dirs) {}

  platform::FileError OpenForReading(const std::string& name,
                                     std::unique_ptr<platform::FileHandle>& out) override;
  platform::FileError OpenShipped(const std::string& name,
                                  std::unique_ptr<platform::FileHandle>& out) override;
  platform::FileError OpenExisting(const std::string& name,
                                   std::unique_ptr<platform::FileHandle>& out) override;
  platform::FileError CheckWritable(const std::string& name) override;
  platform::FileError ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) override;
  platform::FileError RewriteFile(const std::string& name, uint64_t at,
                                  std::span<const uint8_t> bytes) override;
  platform::FileError CreateNewFile(const std::string& name,
                                    std::span<const uint8_t> bytes) override;
  std::string NameOnDisk(const std::string& name) override;
  platform::FileError ListDirectory(const std::string& dir,
                                    platform::DirectoryListing& out) override {
    return real_.ListDirectory(dir, out);
  }

  std::vector<std::string> names;

 private:
  platform::HostFileSystem real_;
};

// A whole program over the headless host whose console writes into files of its own, so a test
// sees exactly what it printed; by default no data directory is searched.
class IsolatedProgram {
 public:
  IsolatedProgram(std::string command_line, std::string_view script,
                  std::vector<std::filesystem::path> data_dirs = {});
  ~IsolatedProgram();
  IsolatedProgram(const IsolatedProgram&) = delete;
  IsolatedProgram& operator=(const IsolatedProgram&) = delete;

  int Run() { return shell::Run(program); }
  std::string Out() const;
  std::string Err() const;

 private:
  std::FILE* out_;
  std::FILE* err_;

 public:
  RecordingFiles* files;  // owned by the host
  platform::HeadlessHost host;
  shell::Program program;
};

// An image file holding one w x h block, every pixel `colour`.
std::vector<uint8_t> TileFileBytes(int width, int height, uint8_t colour);
// An image file with the given data bytes.
std::vector<uint8_t> ImageFileBytes(const std::vector<uint8_t>& data);
// The data bytes of an image file.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& file);

// Copies the shipped data files from the build directory into `dir`.
void CopyShippedFiles(const testing::ScratchDir& dir);

// Which box or menu a screen shows, told by its frame.
enum class Shown { kNothing, kFileMenu, kEditMenu, kProgramMenu, kNotice };
Shown WhatIsShown(const std::vector<uint8_t>& screen);
const char* ShownName(Shown shown);

// The pixels of a dump file (the first 64,000 bytes).
std::vector<uint8_t> DumpPixels(const testing::ScratchDir& dir, const std::string& name);

}  // namespace tesselo::shelltest
