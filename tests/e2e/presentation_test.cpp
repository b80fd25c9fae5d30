// How the window shows the screen: its 4:3 shape (or square pixels), kept with black borders
// in any window size and in full screen, the pointer reaching exactly the pixel under it, and
// F12 saving the screen without the program seeing the key, and what standard error says
// shown in the window's title too, for a program started without a console.
#include <png.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/window_fixture.h"

namespace tesselo::e2e {
namespace {

using Dot = TesseloWindow::Dot;

struct Layout {
  const char* name;
  bool square;
  int w, h;         // the size asked for; 0 for the size the window opens with
  bool fullscreen;  // reached with Alt+Enter instead
  int want_w, want_h;
};

void PrintTo(const Layout& row, std::ostream* os) {
  *os << row.name;
}

class WindowLayoutTest : public WindowTest, public ::testing::WithParamInterface<Layout> {};

// Waits until the left (x 225) or right (x 246) colour box shows `colour`.
void ExpectBox(const TesseloWindow& w, const Colours& palette, int box_x, int colour,
               const std::string& what) {
  EXPECT_TRUE(w.WaitForDots(what, {{box_x, 179, colour}}, palette)) << what;
}

TEST_P(WindowLayoutTest, ThePictureKeepsItsShapeAndThePointerHitsThePixelUnderIt) {
  const Layout& layout = GetParam();
  // Out of the way of everything looked at below.
  constexpr int kRestX = 320, kRestY = 150;
  const ScreenDump editor = HeadlessScreen({"/t"}, "");

  TesseloWindow w(x_, {"/t"}, {}, layout.square);
  ASSERT_TRUE(w.found());
  ASSERT_TRUE(w.WaitForDots("the editor", {{267, 27, 0}, {302, 27, 7}}, palette_));
  if (layout.fullscreen) {
    w.Key("alt+Return");
  } else if (layout.w != 0) {
    w.Resize(layout.w, layout.h);
  }
  w.WaitFor("the window's new size", [&](const WindowShot& s) {
    if (s.image.width == layout.want_w && s.image.height == layout.want_h) return std::string();
    return " it is " + std::to_string(s.image.width) + " x " + std::to_string(s.image.height);
  });
  w.MoveTo(kRestX, kRestY);
  // The pointer's tip on the pixel the driver reports, its white body below it; the rest as
  // the program drew it, with black borders.
  ASSERT_TRUE(w.WaitFor("the whole screen and the pointer", [&](const WindowShot& s) {
    if (s.Screen(kRestX / 2, kRestY) != 0 || s.Screen(kRestX / 2 + 1, kRestY + 3) != 0xFFFFFF) {
      return std::string(" the pointer is not at the driver's position");
    }
    return s.Differences(editor, PointerCover(kRestX, kRestY));
  }));

  // Neighbouring driver positions tell apart. The swatch of colour 7 begins at column 301,
  // row 30 is a gap of colour 0 between two rows of swatches, and so is column 300, which
  // x 601 also picks (a half column is rounded to the even one). Where the window has a pixel
  // for every driver unit, the pointer must reach x 601 too.
  const bool every_unit = w.Shot().value().picture.w >= 640;
  w.ClickAt(2 * 301, 27);
  ExpectBox(w, palette_, 225, 7, "left: x 602, colour 7");
  w.ClickAt(every_unit ? 2 * 300 + 1 : 2 * 300, 27);
  ExpectBox(w, palette_, 225, 0, "left: the gap before it");
  w.ClickAt(2 * 301, 31, Button::kRight);
  ExpectBox(w, palette_, 246, 15, "right: row 31, colour 15");
  w.ClickAt(2 * 301, 30, Button::kRight);
  ExpectBox(w, palette_, 246, 0, "right: row 30, the gap");

  // The bottom row of the screen is reachable, and so is the row past it (the pointer then
  // leaves the screen), and the Help title up to x 640.
  w.MoveTo(kRestX, 199);
  ASSERT_TRUE(w.WaitFor("the pointer on the last row", [&](const WindowShot& s) {
    return s.Screen(kRestX / 2, 199) == 0 ? "" : " no pointer tip on row 199";
  }));
  // Off the screen the pointer shows nowhere; the last picks left both colour boxes at colour
  // 0, as the editor opens with them, so the whole screen is as it was.
  w.MoveTo(kRestX, 200);
  ASSERT_TRUE(w.WaitFor("the pointer below the last row",
                        [&](const WindowShot& s) { return s.Differences(editor); }));
  const int right_edge = w.WindowPoint(640, 5).first;
  const std::optional<WindowShot> now = w.Shot();
  ASSERT_TRUE(now);
  EXPECT_EQ(right_edge, now->picture.x + now->picture.w - 1)
      << "x 640 is the picture's last column";
  // The notice's pause is this run's first, which only calibrates and returns at once: a
  // release that reaches the program after the notice's first mouse read finds the button still
  // down and closes the notice again, as a held button does. Such a click is made again.
  const auto notice_shown = [&](const WindowShot& s) {
    return s.Screen(79, 77) == palette_[kLight] && s.Screen(85, 100) == palette_[kFace];
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    w.ClickAt(640, 5);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
      const std::optional<WindowShot> shot = w.Shot();
      shown = shot && notice_shown(*shot);
    }
    if (shown) break;
  }
  ASSERT_TRUE(
      w.WaitForDots("the notice from Help", {{79, 77, kLight}, {85, 100, kFace}}, palette_));
  w.Key("Escape");
  ASSERT_TRUE(
      w.WaitFor("the notice to go", [&](const WindowShot& s) { return s.Differences(editor); }));

  if (layout.fullscreen) {
    w.Key("alt+Return");
    w.WaitFor("the window back in its size", [&](const WindowShot& s) {
      return s.image.width == 960 && s.image.height == 720 ? "" : " still full screen";
    });
  }
  w.Close();
  EXPECT_EQ(w.WaitForExit(), 0) << w.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowLayoutTest,
                         ::testing::Values(Layout{"Opening4x3", false, 0, 0, false, 960, 720},
                                           Layout{"OpeningSquare", true, 0, 0, false, 960, 600},
                                           Layout{"Wide", false, 1200, 600, false, 1200, 600},
                                           Layout{"Tall", false, 700, 900, false, 700, 900},
                                           Layout{"SmallSquare", true, 500, 330, false, 500, 330},
                                           Layout{"FullScreen", false, 0, 0, true, XSession::kWidth,
                                                  XSession::kHeight}),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen as F12 saved it: its pixels' colours, and whether it has a palette.
struct SavedPicture {
  bool read = false;
  bool indexed = false;
  std::vector<uint32_t> rgb;
};

SavedPicture ReadPng(const std::string& path) {
  SavedPicture picture;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  picture.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  if (image.width != 320 || image.height != 200) {
    png_image_free(&image);
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) return picture;
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    picture.rgb.push_back(static_cast<uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  }
  picture.read = true;
  return picture;
}

TEST_F(WindowTest, F12SavesTheScreenUnderNewNamesWithoutTheProgramSeeingTheKey) {
  const ScreenDump welcome = HeadlessScreen({}, "");
  TesseloWindow w(x_, {});
  ASSERT_TRUE(w.found());
  ASSERT_TRUE(w.WaitForDots("the welcome box", {{40, 40, kLight}, {42, 42, kFace}}, palette_));
  // A planted link that leads nowhere: the screenshot must neither follow nor replace it.
  std::filesystem::create_directory(dir_.path() / "elsewhere");
  std::filesystem::create_symlink("elsewhere/victim", dir_.path() / "tesselo-001.png");
  for (const char* name : {"tesselo-002.png", "tesselo-003.png"}) {
    SCOPED_TRACE(name);
    w.Key("F12");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!dir_.Exists(name) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A screenshot appears under its name only once it is written whole.
    ASSERT_TRUE(dir_.Exists(name));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "elsewhere" / "victim"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() / "tesselo-001.png"));
    const SavedPicture saved = ReadPng(name);
    ASSERT_TRUE(saved.read);
    EXPECT_TRUE(saved.indexed) << "saved with its palette";
    int wrong = 0;
    for (int i = 0; i < platform::kScreenBytes; ++i) {
      wrong += saved.rgb[i] != welcome.colours[welcome.pixels[i]];
    }
    EXPECT_EQ(wrong, 0) << "pixels differ from the screen";
  }
  // Any key the program saw would have closed the box. The pointer drawn where it was moved
  // after the keys shows the program has taken every input before it.
  constexpr int kLaterX = 200, kLaterY = 100;
  w.MoveTo(kLaterX, kLaterY);
  ASSERT_TRUE(w.WaitFor("the pointer moved after the keys", [&](const WindowShot& s) {
    const bool tip = s.Screen(kLaterX / 2, kLaterY) == 0;
    const bool body = s.Screen(kLaterX / 2 + 1, kLaterY + 3) == 0xFFFFFF;
    return tip && body ? std::string() : std::string(" no pointer at the later position");
  }));
  EXPECT_TRUE(w.WaitForDots("the welcome box still open", {{40, 40, kLight}, {42, 42, kFace}},
                            palette_, 0));
  w.Close();
  EXPECT_EQ(w.WaitForExit(), 0) << w.ErrorOutput();
}

// F12's outcome is in the title for a few seconds, then the title is the program's name again.
TEST_F(WindowTest, F12SaysInTheTitleWhatItSaved) {
  TesseloWindow w(x_, {});
  ASSERT_TRUE(w.found());
  ASSERT_TRUE(w.WaitForDots("the welcome box", {{40, 40, kLight}, {42, 42, kFace}}, palette_));
  EXPECT_EQ(w.Title(), "Tesselo");
  w.Key("F12");
  EXPECT_TRUE(w.WaitForTitle("Tesselo - Screenshot saved as tesselo-001.png"));
  EXPECT_TRUE(w.WaitForTitle("Tesselo", 20000, /*whole=*/true));
  w.Close();
  EXPECT_EQ(w.WaitForExit(), 0) << w.ErrorOutput();
}

// A tile saved under a button's name: the next start passes it over and says so, in the title.
TEST_F(WindowTest, AFilePassedOverAtTheStartIsNamedInTheTitle) {
  dir_.Write("tilecol.tsl", testing::TileFileBytes(2, 2, {1, 2, 3, 4}));
  TesseloWindow w(x_, {});
  ASSERT_TRUE(w.found());
  EXPECT_TRUE(
      w.WaitForTitle("Tesselo - tilecol.tsl here is not a 20 x 20 picture (Bad file "
                     "mode): the shipped one is used"));
  ASSERT_TRUE(w.WaitForDots("the welcome box", {{40, 40, kLight}, {42, 42, kFace}}, palette_));
  w.Close();
  EXPECT_EQ(w.WaitForExit(), 0) << w.ErrorOutput();
}

// The fatal report names its file in the title while it waits for its key; the picture is the
// report as it always was.
TEST_F(WindowTest, TheFatalReportNamesItsFileInTheTitle) {
  // A program with no shipped files beside it, started where there is no font either.
  const std::filesystem::path exe = dir_.path() / "bin" / "tesselo";
  std::filesystem::create_directory(exe.parent_path());
  std::filesystem::copy_file(TESSELO_EXE, exe);
  std::filesystem::permissions(exe, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  TesseloWindow w(x_, {}, {"TESSELO_DATA="}, false, exe.string());
  ASSERT_TRUE(w.found());
  EXPECT_TRUE(
      w.WaitForTitle("Tesselo - fontdata.dat: File not found in module TESSELO  at "
                     "address "));
  w.Key("space");
  EXPECT_EQ(w.WaitForExit(), 1) << w.ErrorOutput();
}

}  // namespace
}  // namespace tesselo::e2e
