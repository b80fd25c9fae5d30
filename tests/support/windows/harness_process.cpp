// Runs the built program as a child process (CreateProcessW).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/harness.h"

namespace tesselo::testing {

namespace {

// UTF-16 never needs more units than UTF-8 has bytes, so text.size() is room enough, and the
// result is cut to the units written: a two-byte "é" leaves one. Empty or failed input gives an
// empty string.
std::wstring Widen(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n > 0 ? n : 0));
  return wide;
}

// One word of a command line as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& word) {
  // Backslashes are only counted until the next character shows what they mean, since they are
  // special only in front of a quote.
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote the backslashes are doubled and one more escapes the quote, so one backslash
    // and a quote become three backslashes and a quote. Before other characters they stay as they
    // are.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so trailing backslashes are doubled; otherwise the last one would
  // escape it and the word would run on.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

HANDLE InheritableFile(const std::wstring& path) {
  // TRUE makes the handle inheritable; without it the child could not write to the file.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Read in text mode: the child's standard output has the CR LF line ends of Windows.
std::string ReadText(const std::wstring& path) {
  std::ifstream in{std::filesystem::path(path)};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void SetVariable(const wchar_t* name, const std::wstring* value) {
  SetEnvironmentVariableW(name, value != nullptr ? value->c_str() : nullptr);
}

}  // namespace

ProcessResult RunTesseloProcess(const std::vector<std::string>& args, std::string_view script,
                                bool headless) {
  const std::string script_path = "tesselo-test-script.txt";
  {
    // The inner block closes the script before the child is started to read it.
    std::ofstream out(script_path, std::ios::trunc);
    out << script;
  }
  const std::wstring out_path = L"tesselo-test-out.txt";
  const std::wstring err_path = L"tesselo-test-err.txt";
  HANDLE out = InheritableFile(out_path);
  HANDLE err = InheritableFile(err_path);
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot make the output files");
  }
  // No application name is passed to CreateProcessW, so it takes the program from this first word;
  // the quotes keep a path with spaces whole.
  std::wstring command = Quoted(Widen(TESSELO_EXE));
  for (const std::string& a : args) command += L" " + Quoted(Widen(a));

  // The child takes the parent's environment, set for the one start.
  const std::wstring host = L"headless";
  const std::wstring script_name = Widen(script_path);
  if (headless) {
    SetVariable(L"TESSELO_HOST", &host);
    SetVariable(L"TESSELO_SCRIPT", &script_name);
  }
  STARTUPINFOW start{};
  start.cb = sizeof start;
  // With this flag the three standard handles below are used together, so the parent's input is
  // passed along as well.
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION child{};
  // CreateProcessW may write into the command line, hence data() of a non-const string. TRUE lets
  // the child inherit the two file handles.
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &start, &child);
  // The child received its own copy of the environment when it was created, so the parent can drop
  // the variables at once, even after a failed start.
  if (headless) {
    SetVariable(L"TESSELO_HOST", nullptr);
    SetVariable(L"TESSELO_SCRIPT", nullptr);
  }
  // The child has its own handles. The parent's must be closed, or DeleteFileW could not remove
  // the files later.
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("CreateProcessW failed");
  // Before the child ends, its exit code would read as STILL_ACTIVE (259).
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  ProcessResult result;
  // Codes above the range of int turn negative: an access violation, 0xC0000005, becomes
  // -1073741819.
  result.status = static_cast<int>(code);
  result.out = ReadText(out_path);
  result.err = ReadText(err_path);
  DeleteFileW(out_path.c_str());
  DeleteFileW(err_path.c_str());
  return result;
}

}  // namespace tesselo::testing
