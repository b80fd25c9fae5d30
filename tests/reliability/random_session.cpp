/*
 * Writes a random input script and, alongside it, a model of the state the program should be in
 * after each action. Generate picks actions by weight; their methods send script lines through
 * Line, which counts steps_, and change model_ by the rules the program is expected to follow. End
 * then stores the step count and a copy of the model as a checkpoint, so a model change has to
 * come before it. Every choice draws from the one generator rng_, so adding or reordering a draw
 * changes the rest of the session for a given seed.
 */
#include "reliability/random_session.h"

#include <algorithm>
#include <utility>

#include "platform/text_forms.h"

namespace tesselo::reliability {
namespace {

// Driver positions (x counts half pixels).
constexpr int kNeutralX = 400, kNeutralY = 150;  // below the bar, on no part of the editor
constexpr int kBarY = 5;
constexpr int kFileX = 20, kEditX = 100, kProgramX = 200, kToolsX = 290, kHelpX = 600;
constexpr int kNameLength = 8;
constexpr int kColourLength = 3;

// Columns of the upper tool row, counted from 1. A column that Tool's switch does not handle
// changes nothing the model tracks.
enum ToolCell {
  kPaintCell = 1,
  kPickCell = 2,
  kScrollLeftCell = 3,
  kColoursDownCell = 6,
  kWiderCell = 7,
  kNarrowerCell = 8,
  kTiledCell = 9,
  kOverlayCell = 10,
};
// Columns of the lower row. The numbers overlap those of ToolCell, so the row has to be settled
// before a column is compared.
enum LowerToolCell {
  kFillCell = 1,
  kMaskCell = 2,
  kTallerCell = 7,
  kShorterCell = 8,
  kViewTileCell = 9,
};

// The y of menu item k, counted from 1: item 1 is at 16 and item 9 at 88.
int ItemY(int k) {
  return 9 * k + 7;
}

}  // namespace

// The keys of `shipped` must already be folded. A start tile that is not empty must be missing at
// first, because Generate then expects an error box.
RandomSession::RandomSession(uint64_t seed, std::map<std::string, std::pair<int, int>> shipped,
                             std::string start_tile)
    : rng_(seed), shipped_(std::move(shipped)), start_tile_(std::move(start_tile)) {}

std::string RandomSession::command_line() const {
  return start_tile_.empty() ? "" : "/t " + start_tile_;
}

// Every script line must pass through here: a line added to script_ directly would leave steps_
// behind and shift all later checkpoints.
void RandomSession::Line(const std::string& line) {
  script_ += line;
  script_ += '\n';
  ++steps_;
}

void RandomSession::Move(int x, int y) {
  Line("move " + std::to_string(x) + " " + std::to_string(y));
}

void RandomSession::Click(const char* button) {
  Line(std::string("down ") + button);
  Line(std::string("up ") + button);
}

// Both ends are included. The standard does not fix how its distributions use the generator, so a
// seed repeats a session only with the same standard library.
int RandomSession::Uniform(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng_);
}

bool RandomSession::Chance(double p) {
  return std::bernoulli_distribution(p)(rng_);
}

void RandomSession::End() {
  // The directory is compared now and then; the other checkpoints keep no copy of the files.
  const bool check_files = checkpoints_.size() % 500 == 0;
  // steps_ is the number of lines written so far, so the checkpoint falls due at the poll that
  // finds exactly these steps used. Checkpoints 0, 500, 1000 and so on keep their file maps.
  checkpoints_.push_back({steps_, model_, check_files});
  if (!check_files) {
    checkpoints_.back().model.tiles.clear();
    checkpoints_.back().model.progger_runs.clear();
  }
}

// Answers a box that is open. The pointer goes to the neutral spot first, so that the release,
// which may come after the box has closed, lands on nothing.
void RandomSession::Dismiss() {
  // A box polls the mouse and the keyboard in turn: the button stays down over two polls so
  // that a mouse poll sees it.
  Move(kNeutralX, kNeutralY);
  Line("down left");
  Line("wait 2");
  Line("up left");
}

// Types `wanted` with random noise and returns the text the program should take from the field.
// The last key is always Esc or Enter, so the field is closed on return. An empty result means
// either Esc or Enter on an empty field, and callers treat both alike.
std::string RandomSession::TypeIntoField(int max_length, const std::string& wanted) {
  std::vector<std::string> keys;
  if (Chance(0.2)) {
    // Something typed and taken back.
    const int junk = Uniform(1, 3);
    for (int i = 0; i < junk; ++i) keys.push_back(std::string(1, static_cast<char>('p' + i)));
    for (int i = 0; i < junk; ++i) keys.push_back("Backspace");
  }
  if (Chance(0.05)) keys.push_back("Backspace");  // on an empty field
  for (char c : wanted) keys.push_back(std::string(1, c));
  if (Chance(0.1)) keys.push_back("Space");
  if (Chance(0.05)) keys.push_back("Left");
  if (Chance(0.05)) {
    // Typed beyond the field's length: ignored.
    for (int i = 0; i < max_length; ++i) keys.push_back("q");
  }
  keys.push_back(Chance(0.1) ? "Esc" : "Enter");

  // The entry field's rules: characters 33..132 while there is room, Backspace takes the last
  // one back, Enter gives the text, Esc nothing.
  std::string text;
  // Writes each key and applies it to `text` in the same pass, which keeps the script and the
  // prediction in step.
  for (const std::string& key : keys) {
    Line("key " + key);
    if (key == "Esc") return "";
    if (key == "Enter") break;
    if (key == "Backspace") {
      if (!text.empty()) text.pop_back();
    } else if (key.size() == 1 && static_cast<int>(text.size()) < max_length) {
      text += key;
    }
  }
  return text;
}

// The two-letter names come from only 16 combinations and the list is short, so later loads often
// meet tiles saved earlier. Pairs such as "house" and "HOUSE" reach the same file through folding.
std::string RandomSession::RandomName() {
  static const char* const kNames[] = {"a",     "b",    "tile", "house", "soon",    "bgpic", "Tile",
                                       "HOUSE", "SOON", "x1",   "zz9",   "missing", "no/dir"};
  if (Chance(0.2)) {
    std::string name;
    for (int i = 0; i < 2; ++i) name += static_cast<char>('a' + Uniform(0, 3));
    return name;
  }
  return kNames[Uniform(0, static_cast<int>(std::size(kNames)) - 1)];
}

// Goes past 255, the largest value a byte holds, and is sometimes empty.
std::string RandomSession::RandomColourText() {
  if (Chance(0.1)) return "";
  return std::to_string(Uniform(0, 300));
}

// An empty name passes, so callers must handle it themselves.
bool RandomSession::Writable(const std::string& name) {
  // The only refused name the session types: one with a directory in it.
  return name.find('/') == std::string::npos;
}

bool RandomSession::TileExists(const std::string& name) const {
  const std::string key = platform::FoldCase(name);
  return model_.tiles.count(key) != 0 || shipped_.count(key) != 0;
}

// A tile saved in the session hides a shipped one of the same name. Call TileExists first: at()
// throws when neither map has the name.
std::pair<int, int> RandomSession::TileSize(const std::string& name) const {
  const std::string key = platform::FoldCase(name);
  if (auto it = model_.tiles.find(key); it != model_.tiles.end()) return it->second;
  return shipped_.at(key);
}

// Opens the editor from the Program menu, also when it is already open. The file name stays as it
// was, and so does the size if the tile is missing.
void RandomSession::OpenEditor() {
  ChooseItem(kProgramX, 3, 1);
  Line("up left");
  model_.editor_open = true;
  model_.tool_mode = 2;
  // The tile the editor opens with: the command line's, or the sample tile.
  const std::string tile = start_tile_.empty() ? "soon" : start_tile_;
  // Looked up each time, because a save during the session can create the start tile; from then on
  // opening the editor loads it and shows no box.
  if (!TileExists(tile)) {
    Dismiss();
    return;
  }
  const auto [w, h] = TileSize(tile);
  model_.width = w;
  model_.height = h;
}

// Opens a menu, wanders over it and presses on item k. The button is left down, so the caller must
// write the release before anything else. `item_count` only bounds the hovering.
void RandomSession::ChooseItem(int title_x, int item_count, int k) {
  Move(title_x, kBarY);
  Click("left");
  const int hovers = Uniform(0, 3);
  for (int i = 0; i < hovers; ++i) {
    if (Chance(0.3)) {
      // The y starts at 11 to stay clear of the titles, which are pressed at y 5.
      Move(Uniform(0, 639), Uniform(11, 199));
    } else {
      Move(title_x, ItemY(Uniform(1, item_count)));
    }
  }
  if (Chance(0.15)) {
    // A press in the menu's band below its last item, and one outside the band: neither
    // chooses anything.
    Move(title_x, 140);
    Click("left");
    Move(630, 150);
    Click("left");
  }
  Move(title_x, ItemY(k));
  Line("down left");
}

// An empty name means the field was given up, so nothing is written. A refused name brings up an
// error box and leaves the model's files alone.
void RandomSession::SaveTile(const std::string& name) {
  if (name.empty()) return;
  if (Writable(name)) {
    model_.tiles[platform::FoldCase(name)] = {model_.width, model_.height};
  } else {
    Dismiss();
  }
}

void RandomSession::SaveTileAs(const std::string& typed) {
  // A refused name never becomes the name Save uses.
  if (Writable(typed)) model_.file_name = typed;
  SaveTile(typed);
}

// Clicks the middle of a cell: cell 1, 1 is at 34, 29 and cell 20, 20 at 224, 124. Pixels are not
// modelled, so it does not matter whether the cell lies inside the tile or which tool is active.
void RandomSession::Paint() {
  const char* button = Chance(0.5) ? "left" : "right";
  Move(10 * Uniform(1, 20) + 24, 5 * Uniform(1, 20) + 24);
  Click(button);
  End();
}

// Positions fall anywhere within the cells, borders included, and not just on their middles as in
// Paint.
void RandomSession::Drag() {
  const char* button = Chance(0.5) ? "left" : "right";
  Move(Uniform(30, 228), Uniform(27, 126));
  Line(std::string("down ") + button);
  const int moves = Uniform(2, 8);
  for (int i = 0; i < moves; ++i) {
    Move(Uniform(30, 228), Uniform(27, 126));
    if (Chance(0.2)) Line("wait 1");
  }
  Line(std::string("up ") + button);
  End();
}

void RandomSession::PickFromPalette() {
  Move(Uniform(530, 608), Uniform(25, 184));
  Click(Chance(0.5) ? "left" : "right");
  End();
}

// Clicks one of the 20 tool cells and follows the fields and boxes it opens. The release is
// written before any typing.
void RandomSession::Tool() {
  const int column = Uniform(1, 10);
  const int row = Uniform(1, 2);
  Move(20 * column + 10, 164 + 10 * row);
  const bool repeats = column >= 3 && column <= 8 && !(row == 2 && (column == 5 || column == 6));
  // A held button repeats the scroll, colour and size tools: the tool and its hold pause each
  // poll the mouse once.
  const int waits = repeats && Chance(0.3) ? Uniform(1, 6) : 0;
  Line("down left");
  if (waits > 0) Line("wait " + std::to_string(waits));
  Line("up left");
  // The press runs the tool once and every two waited polls once more: a wait of 1 gives 1 run, a
  // wait of 5 gives 3.
  const int runs = 1 + waits / 2;

  if (row == 1) {
    switch (column) {
      case kPaintCell:
        model_.tool_mode = 2;
        break;
      case kPickCell:
        model_.tool_mode = 1;
        break;
      case kWiderCell:
        // Sizes stop at 20 and at 1 however long the button is held: 18 with 3 runs gives 20, not
        // 21.
        model_.width = std::min(20, model_.width + runs);
        break;
      case kNarrowerCell:
        model_.width = std::max(1, model_.width - runs);
        break;
      case kTiledCell:
        Dismiss();
        break;
      case kOverlayCell: {
        const std::string name = TypeIntoField(kNameLength, RandomName());
        if (name.empty()) break;
        // Only a tile that exists leads on to the colour field. The colour is not modelled, so
        // what the field returns is dropped.
        if (TileExists(name)) {
          TypeIntoField(kColourLength, RandomColourText());
        } else {
          Dismiss();
        }
        break;
      }
      default:
        break;
    }
  } else {
    switch (column) {
      case kFillCell:
        model_.tool_mode = 3;
        break;
      case kMaskCell:
        // Writes a tile of the current size under the typed name but, unlike SaveTileAs, leaves
        // the name that Save uses alone.
        SaveTile(TypeIntoField(kNameLength, RandomName()));
        break;
      case kTallerCell:
        model_.height = std::min(20, model_.height + runs);
        break;
      case kShorterCell:
        model_.height = std::max(1, model_.height - runs);
        break;
      case kViewTileCell: {
        const std::string name = TypeIntoField(kNameLength, RandomName());
        if (!name.empty() && !TileExists(name)) Dismiss();
        break;
      }
      default:
        break;
    }
  }
  End();
}

void RandomSession::FileMenu() {
  // Exit (item 9) only ends the session.
  const int item = Uniform(1, 8);
  // The count is 9 although item 9 is never chosen here, so hovering can still pass over Exit.
  ChooseItem(kFileX, 9, item);
  Line("up left");
  switch (item) {
    case 1: {
      const std::string name = TypeIntoField(kNameLength, RandomName());
      if (!Writable(name)) {
        Dismiss();
      } else if (!name.empty()) {
        model_.file_name = name;
      }
      break;
    }
    case 2: {
      const std::string name = TypeIntoField(kNameLength, RandomName());
      if (!Writable(name)) {
        Dismiss();
        break;
      }
      // The name is taken over before the tile is looked for, so a load that fails with a missing
      // tile still changes what Save writes to. The size then stays as it was.
      model_.file_name = name;
      if (name.empty()) break;
      if (TileExists(name)) {
        const auto [w, h] = TileSize(name);
        model_.width = w;
        model_.height = h;
      } else {
        Dismiss();
      }
      break;
    }
    case 3:
      // Without a name Save behaves as Save As and asks for one.
      if (model_.file_name.empty()) {
        SaveTileAs(TypeIntoField(kNameLength, RandomName()));
      } else {
        SaveTile(model_.file_name);
      }
      break;
    case 4:
      SaveTileAs(TypeIntoField(kNameLength, RandomName()));
      break;
    case 5:
      model_.file_name.clear();
      break;
    default:
      Dismiss();
      break;
  }
  End();
}

void RandomSession::EditMenu() {
  const int item = Uniform(1, 4);
  ChooseItem(kEditX, 4, item);
  Line("up left");
  // Item 1 opens no box, so a Dismiss there would be a stray press.
  if (item != 1) Dismiss();
  End();
}

void RandomSession::ProgramMenu() {
  // The Progger rewrites its whole file each time: a rare choice keeps the files small.
  const int item = Chance(0.1) ? 2 : (Chance(0.5) ? 1 : 3);
  if (item == 1) {
    OpenEditor();
  } else {
    ChooseItem(kProgramX, 3, item);
    Line("up left");
    if (item == 2) {
      const std::string name =
          TypeIntoField(kNameLength, Chance(0.45) ? "game" : (Chance(0.9) ? "Demo" : "no/dir"));
      if (!name.empty() && Writable(name)) {
        // The first run under a name creates its entry at 0 and raises it to 1. A name with stray
        // keys at its end is a file of its own.
        ++model_.progger_runs[platform::FoldCase(name)];
      } else if (!name.empty()) {
        Dismiss();
      }
    } else {
      Dismiss();
    }
  }
  End();
}

// These two titles answer with a box instead of a menu.
void RandomSession::BarNotice() {
  Move(Chance(0.5) ? kToolsX : kHelpX, kBarY);
  Click("left");
  Dismiss();
  End();
}

// The second click on the title closes the menu with nothing chosen, so the model stays unchanged.
// The two arrays must keep the same order.
void RandomSession::OpenAndCloseMenu() {
  static const int kTitles[] = {kFileX, kEditX, kProgramX};
  static const int kCounts[] = {9, 4, 3};
  const int m = Uniform(0, 2);
  Move(kTitles[m], kBarY);
  Click("left");
  const int hovers = Uniform(1, 4);
  for (int i = 0; i < hovers; ++i) Move(kTitles[m], ItemY(Uniform(1, kCounts[m])));
  Move(kTitles[m], kBarY);
  Click("left");
  End();
}

void RandomSession::Idle() {
  const int moves = Uniform(1, 4);
  for (int i = 0; i < moves; ++i) {
    if (Chance(0.3)) Line("wait " + std::to_string(Uniform(1, 5)));
    Move(Uniform(0, 640), Uniform(0, 200));
  }
  End();
}

// Builds the whole session and returns its script. The result has at least `steps` lines, plus
// whatever the last action runs over. Call it once per object, since the returned text is moved
// out of script_.
std::string RandomSession::Generate(size_t steps) {
  if (start_tile_.empty()) {
    Dismiss();  // the welcome box
    End();
    OpenEditor();
  } else {
    // The command line opened the editor; its tile is missing, so an error box shows.
    model_.editor_open = true;
    Dismiss();
  }
  End();
  // The 5 is the number of lines the exit below writes.
  while (steps_ + 5 < steps) {
    // The limits are running totals out of 100: 80 still gives FileMenu, 81 gives EditMenu. A new
    // action has to take its share from a neighbour.
    const int pick = Uniform(1, 100);
    if (pick <= 22) {
      Paint();
    } else if (pick <= 34) {
      Drag();
    } else if (pick <= 42) {
      PickFromPalette();
    } else if (pick <= 68) {
      Tool();
    } else if (pick <= 80) {
      FileMenu();
    } else if (pick <= 85) {
      EditMenu();
    } else if (pick <= 89) {
      ProgramMenu();
    } else if (pick <= 91) {
      BarNotice();
    } else if (pick <= 94) {
      OpenAndCloseMenu();
    } else {
      Idle();
    }
  }
  // File > Exit ends the program; it is the last step.
  Move(kFileX, kBarY);
  Click("left");
  Move(kFileX, ItemY(9));
  Line("down left");
  return std::move(script_);
}

}  // namespace tesselo::reliability
