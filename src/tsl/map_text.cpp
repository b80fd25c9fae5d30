/*
 * Turns a level's arrays into QBasic source, and its map array into the memory image that source
 * can load instead. MapText wraps MapPart in an empty line and the closing END SUB, while MapPart
 * writes the marked lines alone. Every identifier comes from one MapNames, and the lines that
 * carry data come from Fill. The REDIM lines, the drawing loops, the loading loops and the image
 * must agree on one layout: column fastest, then row, then layer. MapPart uses the name as given,
 * so MapNameProblem has to be asked beforehand.
 */
#include "tsl/map_text.h"

#include <algorithm>
#include <cctype>

#include "device/image_format.h"
#include "tsl/bas.h"
#include "tsl/basic_text.h"

namespace tesselo::tsl {
namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
// The words of one run of hexadecimal text: 4 digits each, well within QBasic's 32,767
// characters of a string.
constexpr size_t kWordsPerRun = 1024;

std::string Number(long n) {
  return std::to_string(n);
}

// Writes the low byte first, the order CVI expects: 0x1234 becomes "3412" and -2 becomes "FEFF".
// The unsigned copy keeps the sign from spreading in the shift.
void AppendHex(std::string& out, int16_t word) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto u = static_cast<uint16_t>(word);
  for (const int byte : {u & 0xFF, u >> 8}) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
}

// Fills `count` words from `words` into the array elements `target(i)` names, i counting from
// 0, in runs of hexadecimal text turned into words by CVI, as tsl bas does.
template <typename Target>
void Fill(CrLfLines& out, const MapNames& n, const int16_t* words, size_t count, Target target) {
  // 2500 words make runs of 1024, 1024 and 452, starting at 0, 1024 and 2048. Each run starts the
  // text variable afresh, and a count of 0 writes nothing.
  for (size_t first = 0; first < count; first += kWordsPerRun) {
    const size_t run = std::min(kWordsPerRun, count - first);
    std::string digits;
    for (size_t k = 0; k < run; ++k) AppendHex(digits, words[first + k]);
    for (size_t at = 0; at < digits.size(); at += kHexDigitsPerLine) {
      const std::string literal = "\"" + digits.substr(at, kHexDigitsPerLine) + "\"";
      out.Add(n.hex + " = " + (at == 0 ? literal : n.hex + " + " + literal));
    }
    out.Add("FOR " + n.i + " = 0 TO " + Number(static_cast<long>(run) - 1));
    // MID$ counts from 1, so word 2 is taken from characters 9 to 12.
    out.Add(n.pair + " = MID$(" + n.hex + ", 4 * " + n.i + " + 1, 4)");
    // For "3412" this gives CHR$(52) + CHR$(18), which CVI reads as 52 + 256 * 18 = 4660, or
    // 0x1234 again.
    out.Add(target(first) + " = CVI(CHR$(VAL(\"&H\" + LEFT$(" + n.pair +
            ", 2))) + CHR$(VAL(\"&H\" + RIGHT$(" + n.pair + ", 2))))");
    out.Add("NEXT " + n.i);
  }
}

// "I%" or "first + I%".
std::string From(const MapNames& n, size_t first) {
  return first == 0 ? n.i : Number(static_cast<long>(first)) + " + " + n.i;
}

}  // namespace

// The arrays come without their %, which MapPart adds at each use; the SUBs' own variables carry
// their suffix from here. A name added here belongs in All as well, or MapNameProblem will not
// check it.
MapNames::MapNames(const std::string& name)
    : load("Load" + name),
      draw("Draw" + name),
      map(name + "Map"),
      blocks(name + "Blocks"),
      put(name + "Put"),
      mask(name + "And"),
      hex(name + "Hex$"),
      pair(name + "Pair$"),
      i(name + "I%"),
      layer(name + "L%"),
      x(name + "X%"),
      y(name + "Y%"),
      tile(name + "T%"),
      form(name + "F%") {}

std::vector<std::string> MapNames::All() const {
  std::vector<std::string> names = {load, draw, map, blocks, put, mask};
  // Cuts exactly one character, so each name in this list must end in a one-character suffix.
  for (const std::string& v : {hex, pair, i, layer, x, y, tile, form}) {
    names.push_back(v.substr(0, v.size() - 1));
  }
  return names;
}

std::optional<std::string> MapNameProblem(const std::string& name) {
  const bool letters = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                         // The cast is needed because isalnum is undefined for negative values;
                         // the 0x80 bound keeps out letters that a locale might add beyond ASCII.
                         return std::isalnum(static_cast<unsigned char>(c)) != 0 &&
                                static_cast<unsigned char>(c) < 0x80;
                       });
  if (!letters || name.size() > kMaxMapName) {
    return "--sub wants a letter, then letters and digits, at most " + Number(kMaxMapName) +
           " in all, not \"" + name + "\"";
  }
  if (Upper(name).rfind("FN", 0) == 0) {
    return "--sub " + name + " begins with FN, which QBasic keeps for DEF FN functions";
  }
  // Checks the names built from NAME, not NAME itself, which is never an identifier of its own in
  // the text.
  for (const std::string& made : MapNames(name).All()) {
    if (IsBasicKeyword(made)) {
      return "--sub " + name + " would make " + made + ", a word QBasic keeps for itself";
    }
  }
  return std::nullopt;
}

std::string DefaultMapName(const std::string& file) {
  const std::string stem = NameStem(file).substr(0, kMaxMapName);
  // The cut to length comes first, so a long stem is shortened and not refused for its size.
  return MapNameProblem(stem) ? "Level" : stem;
}

// NAME is in both lines, so parts of different levels in one program are told apart. With other
// wording here, a search would no longer find parts already written to users' programs.
PartMarkers MapMarkers(const std::string& name) {
  return PartMarkers{
      "' ---- tsl map " + name + ": tsl map -o writes this again, up to its end line ----",
      "' ---- tsl map " + name + ": end ----"};
}

std::string MapText(const LevelArrays& level, const std::string& name,
                    const std::optional<std::string>& bsave) {
  return "\r\n" + MapPart(level, name, bsave) + kEndSub + "\r\n";
}

// Writes DrawNAME whole but leaves LoadNAME open: the end marker is inside that SUB, and its END
// SUB comes from MapText or already stands in the program.
std::string MapPart(const LevelArrays& a, const std::string& name,
                    const std::optional<std::string>& bsave) {
  const MapNames n(name);
  // Integer division keeps whole cells only: 16 x 16 tiles give 20 columns and 12 rows, leaving
  // the lowest 8 pixel lines undrawn.
  const int columns = kScreenWidth / a.tile_width;
  const int rows = kScreenHeight / a.tile_height;
  const long table_top = static_cast<long>(a.top_tile);
  const std::string dims = "(0 TO " + Number(a.width - 1) + ", 0 TO " + Number(a.height - 1) +
                           ", 1 TO " + Number(a.map_layers()) + ")";
  const std::string tables = "(0 TO " + Number(table_top) + ", 0 TO " + Number(a.forms - 1) + ")";

  CrLfLines out;
  out.Add(MapMarkers(name).begin);
  out.Add("' A level from Tiled: " + Number(a.width) + " x " + Number(a.height) + " cells of " +
          Number(a.tile_width) + " x " + Number(a.tile_height) + " pixels, " + Number(a.layers) +
          (a.layers == 1 ? " layer, " : " layers, ") + Number(a.tiles_used) +
          (a.tiles_used == 1 ? " tile." : " tiles."));
  out.Add("' Add these lines to the start of your program (REDIM, so that QuickBASIC keeps the");
  out.Add("' arrays in far memory, each up to 64 KB, not among its 64 KB of near data):");
  out.Add("'   REDIM SHARED " + n.map + "%" + dims);
  out.Add("'   REDIM SHARED " + n.blocks + "%(0 TO " +
          Number(static_cast<long>(a.blocks.size()) - 1) + ")");
  out.Add("'   REDIM SHARED " + n.put + "%" + tables);
  out.Add("'   REDIM SHARED " + n.mask + "%" + tables);
  out.Add("'   CALL " + n.load);
  out.Add("' and draw the level in SCREEN 13 with the cell of column Col%, row Row% at the");
  out.Add("' top left of the screen (" + Number(columns) + " x " + Number(rows) +
          " cells fit on it):");
  out.Add("'   CALL " + n.draw + "(0, 0)");
  out.Add("' " + n.map + "%(col, row, layer) is the tile of a cell (col and row from 0, layer");
  out.Add("' from 1 at the bottom): its number as Tiled counts it in the map, 0 for none.");
  if (a.flipped) {
    out.Add("' Layers " + Number(a.layers + 1) + " to " + Number(2 * a.layers) +
            " hold the flips of layers 1 to " + Number(a.layers) +
            " (4 across, 2 down, 1 diagonally).");
  }
  if (bsave) {
    out.Add("' " + n.load + " reads the map from " + *bsave +
            " with BLOAD: keep that file beside the game.");
  }
  out.Add("' The SUBs read no DATA, so the program's own READ goes on where it was.");

  const std::string col = "Col% + " + n.x, row = "Row% + " + n.y;
  const std::string at =
      "(" + Number(a.tile_width) + " * " + n.x + ", " + Number(a.tile_height) + " * " + n.y + "), ";
  const std::string form = "(" + n.tile + ", " + n.form + ")";
  // A double lookup: the put table gives the index in the blocks array at which the picture of
  // this tile and form starts.
  const std::string sprite = n.blocks + "%(" + n.put + "%" + form + ")";
  out.Add("SUB " + n.draw + " (Col%, Row%)");
  out.Add("DIM " + n.layer + ", " + n.x + ", " + n.y + ", " + n.tile + ", " + n.form);
  // Counts the drawn layers only; the flips in the layers above them are read through the form.
  out.Add("FOR " + n.layer + " = 1 TO " + Number(a.layers));
  out.Add("FOR " + n.y + " = 0 TO " + Number(rows - 1));
  out.Add("FOR " + n.x + " = 0 TO " + Number(columns - 1));
  // Both are reset for each cell because the IF below sets them only inside the map. A cell
  // outside it is therefore drawn as tile 0, form 0.
  out.Add(n.tile + " = 0");
  out.Add(n.form + " = 0");
  out.Add("IF " + col + " >= 0 AND " + col + " < " + Number(a.width) + " AND " + row +
          " >= 0 AND " + row + " < " + Number(a.height) + " THEN");
  out.Add(n.tile + " = " + n.map + "%(" + col + ", " + row + ", " + n.layer + ")");
  if (a.flipped) {
    out.Add(n.form + " = " + n.map + "%(" + col + ", " + row + ", " + n.layer + " + " +
            Number(a.layers) + ")");
  }
  out.Add("END IF");
  // The first layer is put down with PSET even for tile 0, so it covers whatever the screen showed
  // and no clearing is needed.
  out.Add("IF " + n.layer + " = 1 THEN");
  out.Add("PUT " + at + sprite + ", PSET");
  out.Add("ELSEIF " + n.tile + " > 0 THEN");
  // A negative entry in the mask table is no index but a sign that the tile is drawn solid,
  // without a mask.
  out.Add("IF " + n.mask + "%" + form + " < 0 THEN");
  out.Add("PUT " + at + sprite + ", PSET");
  out.Add("ELSE");
  // AND must come before OR: it blacks out the pixels the tile will cover, and OR then sets the
  // tile's colours there.
  out.Add("PUT " + at + n.blocks + "%(" + n.mask + "%" + form + "), AND");
  out.Add("PUT " + at + sprite + ", OR");
  out.Add("END IF");
  out.Add("END IF");
  out.Add("NEXT " + n.x);
  out.Add("NEXT " + n.y);
  out.Add("NEXT " + n.layer);
  out.Add("END SUB");
  out.Add("SUB " + n.load);
  out.Add("DIM " + n.hex + ", " + n.pair + ", " + n.i);
  const size_t cells = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
  if (bsave) {
    // One BLOAD from the first element on fills the whole array, flip layers included, because
    // QBasic stores the first subscript fastest, as MapImageFile writes it.
    const std::string first = n.map + "%(0, 0, 1)";
    out.Add("DEF SEG = VARSEG(" + first + ")");
    out.Add("BLOAD \"" + *bsave + "\", VARPTR(" + first + ")");
    out.Add("DEF SEG");
  } else {
    for (int l = 1; l <= a.map_layers(); ++l) {
      for (int row = 0; row < a.height; ++row) {
        // In a map of 40 x 25, layer 2, row 3 starts at word 1 * 1000 + 3 * 40 = 1120.
        const int16_t* words = a.map.data() + static_cast<size_t>(l - 1) * cells +
                               static_cast<size_t>(row) * static_cast<size_t>(a.width);
        Fill(out, n, words, static_cast<size_t>(a.width), [&](size_t first) {
          return n.map + "%(" + From(n, first) + ", " + Number(row) + ", " + Number(l) + ")";
        });
      }
    }
  }
  Fill(out, n, a.blocks.data(), a.blocks.size(),
       [&](size_t first) { return n.blocks + "%(" + From(n, first) + ")"; });
  // Tile numbers run from 0 to top_tile, so a row has one entry more. With top_tile 9, form 2
  // starts at word 20 of either table.
  const size_t table_row = a.top_tile + 1;
  for (int f = 0; f < a.forms; ++f) {
    for (const auto& table : {std::pair{n.put, &a.put}, std::pair{n.mask, &a.mask}}) {
      const std::string& array = table.first;
      Fill(out, n, table.second->data() + static_cast<size_t>(f) * table_row, table_row,
           [&](size_t first) { return array + "%(" + From(n, first) + ", " + Number(f) + ")"; });
    }
  }
  out.Add(MapMarkers(name).end);
  return out.Take();
}

std::vector<uint8_t> MapImageFile(const LevelArrays& a) {
  std::vector<uint8_t> bytes;
  bytes.reserve(a.map.size() * 2);
  // Splits each word by hand, low byte first, so the image is the same whatever the byte order of
  // the machine that runs this.
  for (const int16_t word : a.map) {
    const auto u = static_cast<uint16_t>(word);
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return device::EncodeImageFile(bytes, 0, 0);
}

}  // namespace tesselo::tsl
