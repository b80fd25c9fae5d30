// Runs the built program as a child process (fork and exec).
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "support/harness.h"

namespace tesselo::testing {

namespace {

// Reads from the descriptor's current position until read returns 0 at the end of the file or -1
// on an error.
std::string ReadAll(int fd) {
  std::string text;
  std::array<char, 4096> chunk;
  ssize_t n;
  while ((n = read(fd, chunk.data(), chunk.size())) > 0) text.append(chunk.data(), n);
  return text;
}

}  // namespace

ProcessResult RunTesseloProcess(const std::vector<std::string>& args, std::string_view script,
                                bool headless) {
  const std::string script_path = "tesselo-test-script.txt";
  {
    // The inner block closes the file, so the script is written out before the child starts.
    std::ofstream out(script_path, std::ios::trunc);
    out << script;
  }
  // Output goes to files so that a large one cannot block the child.
  std::FILE* out_file = std::tmpfile();
  std::FILE* err_file = std::tmpfile();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(fileno(out_file), 1);
    dup2(fileno(err_file), 2);
    if (headless) {
      // Set after the fork, so the parent's own environment does not change.
      setenv("TESSELO_HOST", "headless", 1);
      setenv("TESSELO_SCRIPT", script_path.c_str(), 1);
    }
    std::vector<char*> argv;
    std::string exe = TESSELO_EXE;
    argv.push_back(exe.data());
    // execv takes pointers to writable characters, so the arguments are copied; the copies must
    // live until the call.
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the parent's exit handlers and stdio buffers,
    // which the fork duplicated.
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ProcessResult result;
  // A child killed by a signal gives 128 plus its number, as shells do: signal 11 becomes 139.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  // Parent and child share one file offset, which the child's output has moved forward; reading
  // must start from the beginning again.
  std::rewind(out_file);
  std::rewind(err_file);
  result.out = ReadAll(fileno(out_file));
  result.err = ReadAll(fileno(err_file));
  std::fclose(out_file);
  std::fclose(err_file);
  return result;
}

}  // namespace tesselo::testing
