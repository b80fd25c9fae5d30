#include "tsl/bas.h"

#include <cctype>
#include <set>

#include "tsl/sheet.h"

namespace tesselo::tsl {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string NameStem(const std::string& file) {
  std::string leaf = file.substr(file.find_last_of('/') + 1);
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

class Lines {
 public:
  void Add(const std::string& line) { text_ += line + "\r\n"; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace

std::vector<int16_t> BlockWords(const Tile& tile) {
  std::vector<uint8_t> bytes = {
      static_cast<uint8_t>((8 * tile.width) & 0xFF), static_cast<uint8_t>((8 * tile.width) >> 8),
      static_cast<uint8_t>(tile.height & 0xFF), static_cast<uint8_t>(tile.height >> 8)};
  bytes.insert(bytes.end(), tile.pixels.begin(), tile.pixels.end());
  if (bytes.size() % 2 != 0) bytes.push_back(0);
  std::vector<int16_t> words;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    words.push_back(static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  return words;
}

std::vector<std::string> ArrayNames(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  std::set<std::string> taken;  // in capitals
  for (const std::string& file : files) {
    const std::string base = ("Tile" + NameStem(file)).substr(0, kMaxBasicName);
    std::string name = base;
    for (int n = 2; taken.count(Upper(name)) != 0; ++n) {
      const std::string number = std::to_string(n);
      name = base.substr(0, kMaxBasicName - number.size()) + number;
    }
    taken.insert(Upper(name));
    names.push_back(name);
  }
  return names;
}

bool IsBasicName(const std::string& name) {
  if (name.empty() || name.size() > kMaxBasicName) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!IsAsciiAlnum(c)) return false;
  }
  return true;
}

std::string BasText(const std::vector<BasTile>& tiles, const std::string& sub_name) {
  std::vector<std::string> files;
  for (const BasTile& t : tiles) files.push_back(t.file);
  const std::vector<std::string> arrays = ArrayNames(files);
  std::vector<std::vector<int16_t>> words;
  for (const BasTile& t : tiles) words.push_back(BlockWords(t.tile));
  const std::string counter = sub_name + "Word%";
  const std::string label = sub_name + "Data";

  Lines out;
  out.Add("");
  out.Add("' Tiles from Tesselo, one integer array each, for PUT in SCREEN 13.");
  out.Add("' Add these lines to the start of your program:");
  for (size_t i = 0; i < tiles.size(); ++i) {
    // The lower bound is given, so OPTION BASE 1 cannot shift the words.
    out.Add("'   DIM SHARED " + arrays[i] + "%(0 TO " + std::to_string(words[i].size() - 1) + ")");
  }
  out.Add("'   CALL " + sub_name);
  out.Add("' and draw a tile with its top-left corner at x, y so:");
  out.Add("'   PUT (x, y), " + arrays[0] + "%, PSET");
  out.Add("SUB " + sub_name);
  out.Add("RESTORE " + label);
  for (size_t i = 0; i < tiles.size(); ++i) {
    out.Add("FOR " + counter + " = 0 TO " + std::to_string(words[i].size() - 1) + ": READ " +
            arrays[i] + "%(" + counter + "): NEXT " + counter);
  }
  out.Add("EXIT SUB");
  out.Add(label + ":");
  for (size_t i = 0; i < tiles.size(); ++i) {
    out.Add("' " + arrays[i] + ": " + SheetLabel(tiles[i].file) + ", " +
            std::to_string(tiles[i].tile.width) + " x " + std::to_string(tiles[i].tile.height) +
            " pixels");
    for (size_t first = 0; first < words[i].size(); first += kWordsPerDataLine) {
      std::string line = "DATA ";
      for (size_t k = first; k < words[i].size() && k < first + kWordsPerDataLine; ++k) {
        if (k > first) line += ", ";
        line += std::to_string(words[i][k]);
      }
      out.Add(line);
    }
  }
  out.Add("END SUB");
  return out.Take();
}

}  // namespace tesselo::tsl
