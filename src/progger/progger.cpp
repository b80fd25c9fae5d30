#include "progger/progger.h"

#include <new>
#include <string>
#include <string_view>

#include "device/blocks.h"
#include "device/fatal_error.h"
#include "device/file_name.h"
#include "device/screen.h"
#include "device/seqfile.h"
#include "toolkit/boxes.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::progger {
namespace {

constexpr int kFileNumber = 1;
constexpr int16_t kLeft = 40, kTop = 40, kRight = 280, kBottom = 160;

struct DialogText {
  const char* text;
  int16_t colour;
  int16_t x;
  int16_t y;
  int16_t size;
  int16_t step;
};

// The trailing blanks keep the six body lines the same width, so centring lines them up.
constexpr DialogText kDialogTexts[] = {
    {"Progger", 31, -1, 44, 2, -1},
    {"Progger will add some routines to a", 23, -1, 68, 1, 1},
    {"specified .Bas file so that you can", 23, -1, 76, 1, 1},
    {"load tiles, and have the palette   ", 23, -1, 84, 1, 1},
    {"set correctly. Please specify your ", 23, -1, 92, 1, 1},
    {".Bas file, press Enter, and we'll  ", 23, -1, 100, 1, 1},
    {"take are of the rest. :)           ", 23, -1, 108, 1, 1},
    {".Bas file:              ", 31, 70, 137, 1, -1},
};

void DrawDialog(toolkit::Toolkit& tk) {
  device::Machine& m = tk.machine;
  toolkit::HideMouse(tk);
  device::GetBlock(m, kLeft, kTop, kRight, kBottom, tk.SaveUnderBuffer);
  toolkit::DrawRaisedBox(tk, kLeft, kTop, kRight, kBottom);
  for (const DialogText& t : kDialogTexts) {
    toolkit::DrawText(tk, t.text, t.colour, t.x, t.y, t.size, t.step);
  }
  // The entry well is sunken and has no fill of its own.
  device::DrawLine(m, 130, 135, 180, 135, 51);
  device::DrawLine(m, 130, 135, 130, 146, 51);
  device::DrawLine(m, 130, 146, 180, 146, 60);
  device::DrawLine(m, 180, 135, 180, 146, 60);
  toolkit::ShowMouse(tk);
}

void RemoveDialog(toolkit::Toolkit& tk) {
  toolkit::HideMouse(tk);
  device::PutBlock(tk.machine, kLeft, kTop, tk.SaveUnderBuffer, device::PutAction::kCopy);
  toolkit::ShowMouse(tk);
}

// The whole text reaches the disk when the file closes, so a failure leaves the file as it was.
void AppendLines(device::Machine& m, const std::string& file_name, const std::string& tile_file) {
  device::OpenAppend(m, file_name, kFileNumber);
  for (const std::string& line : ProggerLines(tile_file)) {
    device::WriteText(m, kFileNumber, {std::string_view(line)}, true);
  }
  device::CloseFile(m, kFileNumber);
}

}  // namespace

void RunProgger(toolkit::Toolkit& tk, const std::string& tile_file) {
  DrawDialog(tk);

  const device::RuledName bas = device::ApplyNameRule(toolkit::EnterText(tk, 132, 136, 8), ".bas");
  if (!bas.ok()) {
    RemoveDialog(tk);
    // The error box saves the screen under it too: only one saved area may exist at a time.
    if (bas.verdict == device::RuledName::Verdict::kRefused) {
      toolkit::ShowErrorBox(tk, device::ErrorMessage(device::kBadFileName), bas.shown);
    }
    return;
  }
  int failure = 0;
  try {
    AppendLines(tk.machine, bas.file, tile_file);
  } catch (const device::FatalError& error) {
    failure = error.number();
  } catch (const std::bad_alloc&) {
    failure = device::kOutOfMemory;
  }
  if (failure != 0) {
    device::CloseAllFiles(tk.machine, false);
    RemoveDialog(tk);
    toolkit::ShowErrorBox(tk, device::ErrorMessage(failure), bas.shown);
    return;
  }
  RemoveDialog(tk);
}

}  // namespace tesselo::progger
