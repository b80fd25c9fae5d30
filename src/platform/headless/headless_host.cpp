/*
 * Plays a parsed script to the program, with polls as its clock. A mouse read or a key poll adds
 * one virtual millisecond and calls Advance, which feeds the pointer queue or the key buffer; the
 * poll then answers from its own queue, so a key step taken by a mouse read stays buffered for a
 * later PollKey. Wait moves the same clock but takes no step.
 */
#include "platform/headless/headless_host.h"

#include <utility>

#include "platform/screen_files.h"

namespace tesselo::platform {
HeadlessHost::HeadlessHost(std::vector<ScriptStep> steps, std::unique_ptr<FileSystem> files,
                           std::unique_ptr<Console> console)
    : steps_(std::move(steps)), files_(std::move(files)), console_(std::move(console)) {
  // The driver must be missing before the program's first reset, which is no poll.
  if (!steps_.empty() && steps_.front().kind == ScriptStep::Kind::kNoMouse) {
    mouse_.SetPresent(false);
    // Marks the step as used, so the first poll takes the one after it.
    next_ = 1;
  }
}

HeadlessHost::HeadlessHost(std::string_view script)
    : HeadlessHost(ParseScript(script, "script"),
                   std::make_unique<HostFileSystem>(DefaultDataDirectories()),
                   std::make_unique<Console>()) {}

void HeadlessHost::AttachVideo(const VideoMemory* video) {
  video_ = video;
}

void HeadlessHost::MouseCall(MouseRegisters& regs) {
  // Only function 3 is a poll; other calls reach the driver without using up a step.
  if (regs.ax == 3) {
    ++polls_;
    now_ms_ += 1;
    Advance();
    mouse_.TakeNext(pointer_, now_ms_);
  }
  mouse_.Call(regs);
}

std::string HeadlessHost::PollKey() {
  ++polls_;
  now_ms_ += 1;
  Advance();
  return keys_.Take();
}

double HeadlessHost::NowMilliseconds() {
  return now_ms_;
}

void HeadlessHost::Wait(double milliseconds) {
  if (milliseconds > 0) now_ms_ += milliseconds;
}

void HeadlessHost::Append(std::string_view script) {
  // Parsing and the check below both come before the insert, so a throw leaves the script as it
  // was.
  std::vector<ScriptStep> more = ParseScript(script, "script");
  for (const ScriptStep& step : more) {
    if (step.kind == ScriptStep::Kind::kNoMouse) {
      throw ScriptError("script:" + std::to_string(step.line) +
                        ": nomouse is allowed only as the first step: nomouse");
    }
  }
  steps_.insert(steps_.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
}

void HeadlessHost::RunOutputSteps() {
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_];
    if (step.kind != ScriptStep::Kind::kDump && step.kind != ScriptStep::Kind::kSnap) return;
    ++next_;
    // Before the graphics mode there is no picture yet: the screen is black.
    static const VideoMemory kBlank{};
    const VideoMemory& video = video_ != nullptr ? *video_ : kBlank;
    if (step.kind == ScriptStep::Kind::kDump) {
      WriteScreenDump(video, step.text);
    } else {
      WriteScreenPng(video, step.text);
    }
  }
}

void HeadlessHost::Advance() {
  // Returning before RunOutputSteps holds back a dump that follows a wait until the wait has
  // passed.
  if (waiting_ > 0) {
    --waiting_;
    return;
  }
  for (;;) {
    RunOutputSteps();
    // Checked after the output steps, so a dump or snap that ends the script is still written.
    if (next_ >= steps_.size()) throw ProgramExit{0};
    const ScriptStep& step = steps_[next_++];
    switch (step.kind) {
      case ScriptStep::Kind::kMove:
        pointer_.Move(step.a, step.b, now_ms_);
        return;
      case ScriptStep::Kind::kButton:
        pointer_.SetButton(step.a, step.b != 0, now_ms_);
        return;
      case ScriptStep::Kind::kKey:
        keys_.Push(step.text);
        return;
      case ScriptStep::Kind::kWait:
        // This poll is the first of the wait; a wait of 0 lets the next step have it.
        if (step.a == 0) continue;
        // For wait 3 this poll leaves 2, the next two count down to 0, and the fourth takes the
        // next step.
        waiting_ = step.a - 1;
        return;
      case ScriptStep::Kind::kNoMouse:
        mouse_.SetPresent(false);
        return;
      case ScriptStep::Kind::kDump:
      case ScriptStep::Kind::kSnap:
        break;  // run by RunOutputSteps
    }
  }
}

}  // namespace tesselo::platform
