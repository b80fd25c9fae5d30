// A seeded generator of long, random but valid sessions: headless scripts of clicks, drags,
// keys, menu choices, tools, loads and saves that always bring the program back to its main
// loop, with a model of what each action leaves behind to check the program against.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tesselo::reliability {

// What the program should hold after an action, as far as the session can tell.
struct SessionModel {
  bool editor_open = false;
  int width = 16;
  int height = 16;
  int tool_mode = 2;
  std::string file_name;                             // the editor's FileName
  std::map<std::string, std::pair<int, int>> tiles;  // tile files written, lower case name: size
  std::map<std::string, int> progger_runs;           // .bas files, lower case name: runs
};

// The state after one action, and how many script steps had been written by then.
struct Checkpoint {
  size_t steps_before;  // steps of the script before the action's end
  SessionModel model;
  bool check_files;  // whether to compare the directory too (not after every action)
};

class RandomSession {
 public:
  // `shipped_tiles`: the tiles of the data directory (lower case name: size), which the
  // program finds when the current directory has no file of that name. `start_tile`: the tile
  // the command line opens the editor with (missing at first, so the session starts with an
  // error box), or "" for a start with the welcome box.
  RandomSession(uint64_t seed, std::map<std::string, std::pair<int, int>> shipped_tiles,
                std::string start_tile);

  // The command line the script is written for.
  std::string command_line() const;
  // A script of at least `steps` steps: the start answered, random actions, and File > Exit as
  // the last step. One step per line.
  std::string Generate(size_t steps);

  const std::vector<Checkpoint>& checkpoints() const { return checkpoints_; }
  size_t steps() const { return steps_; }
  size_t actions() const { return checkpoints_.size(); }
  // What the whole session leaves behind.
  const SessionModel& final_model() const { return model_; }

 private:
  void Line(const std::string& line);
  void Move(int x, int y);
  void Click(const char* button);  // down and up where the pointer is
  int Uniform(int low, int high);  // both ends included
  bool Chance(double p);

  // The steps that close a box waiting for a left press or a key; harmless when none is open.
  void Dismiss();
  // Types keys into an entry field of `max_length` characters; returns what it gives back.
  std::string TypeIntoField(int max_length, const std::string& wanted);
  std::string RandomName();
  std::string RandomColourText();
  bool TileExists(const std::string& name) const;
  // Whether a file of that name can be written: names with a directory that does not exist
  // cannot, and show the error box.
  static bool Writable(const std::string& name);
  std::pair<int, int> TileSize(const std::string& name) const;
  void End();  // records the checkpoint of the action just written

  void Paint();
  void Drag();
  void PickFromPalette();
  void Tool();
  void FileMenu();
  void EditMenu();
  void ProgramMenu();
  void BarNotice();
  void OpenAndCloseMenu();
  void Idle();

  // Opens menu `title_x`'s menu, wanders over it, and chooses item k (the press is not
  // released: the caller's next steps do that).
  void ChooseItem(int title_x, int item_count, int k);
  void OpenEditor();
  // Saves the tile (or a mask) under `name`, the error box answered if that fails.
  void SaveTile(const std::string& name);
  void SaveTileAs(const std::string& typed);

  std::mt19937_64 rng_;
  std::map<std::string, std::pair<int, int>> shipped_;
  std::string start_tile_;
  std::string script_;
  size_t steps_ = 0;
  SessionModel model_;
  std::vector<Checkpoint> checkpoints_;
};

}  // namespace tesselo::reliability
