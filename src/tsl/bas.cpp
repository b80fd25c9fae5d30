/*
 * Turns tiles into QBasic source text: a SUB that carries each tile as hex digits and, when
 * called, decodes them into one shared integer array per tile, ready for PUT. BasPart does the
 * assembly: it names the arrays, packs each tile into 16-bit words, spells those as hex and writes
 * the BASIC loop that undoes the spelling, so the C++ encoder and the generated decoder must
 * change together. BasText wraps that part into a complete SUB. SubNameProblem is a separate
 * check, which BasPart does not make itself.
 */
#include "tsl/bas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "platform/path_text.h"
#include "tsl/basic_text.h"
#include "tsl/sheet.h"

namespace tesselo::tsl {
namespace {

// QuickBASIC 4.5's reserved words, and the names of its statements and functions, which QBasic
// takes for the same (sorted, for the search).
constexpr std::array<std::string_view, 223> kKeywords = {
    "ABS",      "ABSOLUTE", "ACCESS",    "ALIAS",  "AND",     "ANY",     "APPEND",    "AS",
    "ASC",      "ATN",      "BASE",      "BEEP",   "BINARY",  "BLOAD",   "BSAVE",     "BYVAL",
    "CALL",     "CALLS",    "CASE",      "CDBL",   "CDECL",   "CHAIN",   "CHDIR",     "CHR$",
    "CINT",     "CIRCLE",   "CLEAR",     "CLNG",   "CLOSE",   "CLS",     "COLOR",     "COM",
    "COMMAND$", "COMMON",   "CONST",     "COS",    "CSNG",    "CSRLIN",  "CVD",       "CVDMBF",
    "CVI",      "CVL",      "CVS",       "CVSMBF", "DATA",    "DATE$",   "DECLARE",   "DEF",
    "DEFDBL",   "DEFINT",   "DEFLNG",    "DEFSNG", "DEFSTR",  "DIM",     "DO",        "DOUBLE",
    "DRAW",     "ELSE",     "ELSEIF",    "END",    "ENDIF",   "ENVIRON", "ENVIRON$",  "EOF",
    "EQV",      "ERASE",    "ERDEV",     "ERDEV$", "ERL",     "ERR",     "ERROR",     "EXIT",
    "EXP",      "FIELD",    "FILEATTR",  "FILES",  "FIX",     "FOR",     "FRE",       "FREEFILE",
    "FUNCTION", "GET",      "GOSUB",     "GOTO",   "HEX$",    "IF",      "IMP",       "INKEY$",
    "INP",      "INPUT",    "INPUT$",    "INSTR",  "INT",     "INTEGER", "INTERRUPT", "IOCTL",
    "IOCTL$",   "IS",       "KEY",       "KILL",   "LBOUND",  "LCASE$",  "LEFT$",     "LEN",
    "LET",      "LINE",     "LIST",      "LOC",    "LOCAL",   "LOCATE",  "LOCK",      "LOF",
    "LOG",      "LONG",     "LOOP",      "LPOS",   "LPRINT",  "LSET",    "LTRIM$",    "MID$",
    "MKD$",     "MKDIR",    "MKDMBF$",   "MKI$",   "MKL$",    "MKS$",    "MKSMBF$",   "MOD",
    "NAME",     "NEXT",     "NOT",       "OCT$",   "OFF",     "ON",      "OPEN",      "OPTION",
    "OR",       "OUT",      "OUTPUT",    "PAINT",  "PALETTE", "PCOPY",   "PEEK",      "PEN",
    "PLAY",     "PMAP",     "POINT",     "POKE",   "POS",     "PRESET",  "PRINT",     "PSET",
    "PUT",      "RANDOM",   "RANDOMIZE", "READ",   "REDIM",   "REM",     "RESET",     "RESTORE",
    "RESUME",   "RETURN",   "RIGHT$",    "RMDIR",  "RND",     "RSET",    "RTRIM$",    "RUN",
    "SADD",     "SCREEN",   "SEEK",      "SEG",    "SELECT",  "SETMEM",  "SGN",       "SHARED",
    "SHELL",    "SIGNAL",   "SIN",       "SINGLE", "SLEEP",   "SOUND",   "SPACE$",    "SPC",
    "SQR",      "STATIC",   "STEP",      "STICK",  "STOP",    "STR$",    "STRIG",     "STRING",
    "STRING$",  "SUB",      "SWAP",      "SYSTEM", "TAB",     "TAN",     "THEN",      "TIME$",
    "TIMER",    "TO",       "TROFF",     "TRON",   "TYPE",    "UBOUND",  "UCASE$",    "UEVENT",
    "UNLOCK",   "UNTIL",    "USING",     "VAL",    "VARPTR",  "VARPTR$", "VARSEG",    "VIEW",
    "WAIT",     "WEND",     "WHILE",     "WIDTH",  "WINDOW",  "WRITE",   "XOR"};

// Writes each word low byte first, the order the generated CVI expects: 160, which is 00A0 in hex,
// becomes "A000".
std::string Hex(const std::vector<int16_t>& words) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (int16_t w : words) {
    // Unsigned, so that the shift of a negative word brings in no sign bits and the digit index
    // stays within 0 to 15.
    const auto u = static_cast<uint16_t>(w);
    for (const int byte : {u & 0xFF, u >> 8}) {
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 0xF];
    }
  }
  return hex;
}

}  // namespace

// Drops the directory and everything from the first dot, then joins the runs of letters and
// digits, each with its first letter raised: "my-tile_2.tsl" gives "MyTile2". A name with no
// letter or digit before the dot gives an empty stem.
std::string NameStem(const std::string& file) {
  std::string leaf(platform::LeafOf(file));
  leaf = leaf.substr(0, leaf.find('.'));
  std::string stem;
  bool capital = true;
  for (char c : leaf) {
    if (!IsAsciiAlnum(c)) {
      capital = true;
      continue;
    }
    stem += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    capital = false;
  }
  return stem;
}

// Lays the tile out as a PUT block: width in bits, height, then the pixels at one byte each. A 16
// x 16 tile has 4 + 256 = 260 bytes and so 130 words.
std::vector<int16_t> BlockWords(const Tile& tile) {
  std::vector<uint8_t> bytes = {
      static_cast<uint8_t>((8 * tile.width) & 0xFF), static_cast<uint8_t>((8 * tile.width) >> 8),
      static_cast<uint8_t>(tile.height & 0xFF), static_cast<uint8_t>(tile.height >> 8)};
  bytes.insert(bytes.end(), tile.pixels.begin(), tile.pixels.end());
  // An odd pixel count, as in a 5 x 5 tile, needs a filler byte, or the loop below would read past
  // the end.
  if (bytes.size() % 2 != 0) bytes.push_back(0);
  std::vector<int16_t> words;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    words.push_back(static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  return words;
}

// Returns one name per file, in the same order, which BasPart relies on when it pairs them by
// index. The "Tile" prefix gives a valid start even where the stem is empty or begins with a
// digit.
std::vector<std::string> ArrayNames(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  std::set<std::string> taken;  // in capitals
  for (const std::string& file : files) {
    const std::string base = ("Tile" + NameStem(file)).substr(0, kMaxBasicName);
    std::string name = base;
    // Compared in capitals because BASIC ignores case: "grass.tsl" and "GRASS.tsl" give TileGrass
    // and TileGRASS2. The number is always put on the unnumbered base, which is shortened to make
    // room, so the name stays within the limit.
    for (int n = 2; taken.count(Upper(name)) != 0; ++n) {
      const std::string number = std::to_string(n);
      name = base.substr(0, kMaxBasicName - number.size()) + number;
    }
    taken.insert(Upper(name));
    names.push_back(name);
  }
  return names;
}

// The names come without a type sign; BasPart adds $ or %. Building them on the SUB's own name
// ties them to it.
SubLocals LocalsOf(const std::string& sub_name) {
  return SubLocals{sub_name + "Hex", sub_name + "Pair", sub_name + "Word"};
}

// The upper bound is inclusive, so 130 words give "0 TO 129". The count must not be 0, or the
// subtraction wraps; BlockWords yields at least the two header words. SHARED lets the SUB fill an
// array that the main program draws from.
std::string ArrayDimLine(const std::string& array, size_t words) {
  return "DIM SHARED " + array + "%(0 TO " + std::to_string(words - 1) + ")";
}

// The apostrophes make both lines remarks to BASIC, and the SUB's name in them tells one part from
// another in the same program.
PartMarkers BasMarkers(const std::string& sub_name) {
  return PartMarkers{
      "' ---- tsl bas " + sub_name + ": tsl bas -o writes this again, up to its end line ----",
      "' ---- tsl bas " + sub_name + ": end ----"};
}

bool IsBasicKeyword(std::string_view name) {
  const std::string upper = Upper(name);
  // The form with $ is tried too, so that "left" is refused on account of LEFT$. The binary search
  // needs the table kept in byte order.
  for (const std::string& form : {upper, upper + "$"}) {
    if (std::binary_search(kKeywords.begin(), kKeywords.end(), form)) return true;
  }
  return false;
}

// Returns the message for the first rule the name breaks, or nullopt when it may be used.
std::optional<std::string> SubNameProblem(const std::string& name) {
  const bool letters = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
                       std::all_of(name.begin(), name.end(), IsAsciiAlnum);
  if (!letters || name.size() > kMaxSubName) {
    return "--sub wants a letter, then letters and digits, at most " + std::to_string(kMaxSubName) +
           " in all, not \"" + name + "\"";
  }
  if (IsBasicKeyword(name)) return "--sub " + name + " is a word QBasic keeps for itself";
  // Only the beginning counts, in either case, so "Fnord" is refused as well.
  if (Upper(name).rfind("FN", 0) == 0) {
    return "--sub " + name + " begins with FN, which QBasic keeps for DEF FN functions";
  }
  return std::nullopt;
}

// The list must not be empty, since the sample PUT line names the first array. The text opens the
// SUB but leaves it unclosed after the end marker; BasText adds the closing line.
std::string BasPart(const std::vector<BasTile>& tiles, const std::string& sub_name) {
  std::vector<std::string> files;
  for (const BasTile& t : tiles) files.push_back(t.file);
  const std::vector<std::string> arrays = ArrayNames(files);
  std::vector<std::vector<int16_t>> words;
  for (const BasTile& t : tiles) words.push_back(BlockWords(t.tile));
  const SubLocals local = LocalsOf(sub_name);
  const std::string hex = local.hex + "$";
  const std::string pair = local.pair + "$";
  const std::string word = local.word + "%";

  const PartMarkers markers = BasMarkers(sub_name);
  CrLfLines out;
  out.Add(markers.begin);
  out.Add("' Tiles from Tesselo, one integer array each, for PUT in SCREEN 13.");
  out.Add("' Add these lines to the start of your program:");
  for (size_t i = 0; i < tiles.size(); ++i) {
    out.Add("'   " + ArrayDimLine(arrays[i], words[i].size()));
  }
  out.Add("'   CALL " + sub_name);
  out.Add("' and draw a tile with its top-left corner at x, y so:");
  out.Add("'   PUT (x, y), " + arrays[0] + "%, PSET");
  out.Add("' The SUB reads no DATA, so the program's own READ goes on where it was.");
  out.Add("SUB " + sub_name);
  out.Add("DIM " + hex + ", " + pair + ", " + word);
  for (size_t i = 0; i < tiles.size(); ++i) {
    out.Add("' " + arrays[i] + ": " + SheetLabel(tiles[i].file) + ", " +
            std::to_string(tiles[i].tile.width) + " x " + std::to_string(tiles[i].tile.height) +
            " pixels");
    const std::string digits = Hex(words[i]);
    for (size_t first = 0; first < digits.size(); first += kHexDigitsPerLine) {
      const std::string literal = "\"" + digits.substr(first, kHexDigitsPerLine) + "\"";
      // The first piece assigns instead of appending, which clears the digits of the previous tile
      // from the string all tiles share.
      out.Add(hex + " = " + (first == 0 ? literal : hex + " + " + literal));
    }
    out.Add("FOR " + word + " = 0 TO " + std::to_string(words[i].size() - 1));
    // MID$ counts from 1, so word 0 takes digits 1 to 4 and word 1 takes 5 to 8.
    out.Add(pair + " = MID$(" + hex + ", 4 * " + word + " + 1, 4)");
    // CVI joins the two bytes low first: "A000" becomes CHR$(160) + CHR$(0), which is 160 again.
    // Words with the top bit set come back negative, with no overflow.
    out.Add(arrays[i] + "%(" + word + ") = CVI(CHR$(VAL(\"&H\" + LEFT$(" + pair +
            ", 2))) + CHR$(VAL(\"&H\" + RIGHT$(" + pair + ", 2))))");
    out.Add("NEXT " + word);
  }
  out.Add(markers.end);
  return out.Take();
}

std::string BasText(const std::vector<BasTile>& tiles, const std::string& sub_name) {
  return "\r\n" + BasPart(tiles, sub_name) + kEndSub + "\r\n";
}

}  // namespace tesselo::tsl
