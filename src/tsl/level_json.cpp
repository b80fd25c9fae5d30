// Tiled's JSON: maps (.tmj, .json) and tilesets (.tsj), through nlohmann-json.
#include <nlohmann/json.hpp>
#include <string>

#include "tsl/file_access.h"
#include "tsl/level.h"

namespace tesselo::tsl {
namespace {

using nlohmann::json;

// ReadFileBytes stops at the limit but still reports the full size, so fewer bytes than that size
// mean the file was cut off and must not be parsed.
json LoadJson(platform::FileSystem& files, const std::string& name) {
  const FileBytes file = ReadFileBytes(files, name, kMapReadLimit);
  if (file.bytes.size() < file.size) {
    throw Failure(name, "larger than the " + std::to_string(kMapReadLimit >> 20) +
                            " MB tsl reads of a map or a tileset");
  }
  // The last argument turns parse exceptions off: broken text yields a discarded value, which is
  // tested here with the case of a list or a bare value at the top.
  json doc = json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw Failure(name, "not a JSON object");
  return doc;
}

// A key that is missing or holds another type gives the fallback instead of an error. A size
// written as 16.0 is no integer to the library and so counts as 0.
int Int(const json& object, const char* key, int fallback = 0) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

std::string Text(const json& object, const char* key, const std::string& fallback = "") {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// Serves both a tileset embedded in a map and one in a file of its own. `file` is whichever of the
// two holds the node, since the picture's name is relative to it.
TilesetSource TilesetOf(const json& node, const std::string& file, uint32_t first_gid) {
  TilesetSource t;
  t.first_gid = first_gid;
  t.where = file + ", tileset \"" + Text(node, "name") + "\"";
  t.tile_width = Int(node, "tilewidth");
  t.tile_height = Int(node, "tileheight");
  t.tile_count = Int(node, "tilecount");
  t.columns = Int(node, "columns");
  t.margin = Int(node, "margin");
  t.spacing = Int(node, "spacing");
  if (const auto tiles = node.find("tiles"); tiles != node.end() && tiles->is_array()) {
    for (const json& tile : *tiles) {
      const auto frames = tile.find("animation");
      if (frames != tile.end() && frames->is_array() && !frames->empty()) {
        // The list of frames is known not to be empty here, so front() is valid. The map goes from
        // the animated tile's id to the id shown in its place, both counted within the tileset.
        t.first_frame[Int(tile, "id")] = Int(frames->front(), "tileid");
      }
    }
  }
  if (node.contains("image")) {
    t.image = BesideFile(file, Text(node, "image"));
    t.trans = ParseHexColour(Text(node, "transparentcolor"));
  } else {
    // Only noted here: ReadLevel refuses such a tileset when a cell uses one of its tiles, so an
    // unused one does no harm.
    t.separate_images = true;
  }
  return t;
}

// Walks the layers in the order of the list and goes into a group where it stands, so
// `level.layers` ends up flat with the bottom layer first. The map's width and height must already
// be in `level`.
void ReadLayers(const json& layers, const std::string& file, LevelSource& level) {
  if (!layers.is_array()) throw Failure(file, "the layers are not a list");
  for (const json& node : layers) {
    const std::string kind = Text(node, "type");
    const std::string name = Text(node, "name");
    const bool visible = !node.contains("visible") || node["visible"] != false;
    // Leaving before the group case below means a hidden group hides its layers too, even those
    // marked visible themselves.
    if (!visible) continue;
    const auto number = [&node](const char* key, double fallback) {
      const auto found = node.find(key);
      return found != node.end() && found->is_number() ? found->get<double>() : fallback;
    };
    const LayerLook look{number("opacity", 1), number("offsetx", 0), number("offsety", 0),
                         node.contains("tintcolor")};
    const std::string look_note = LayerLookNote(file, name, look);
    // Object and image layers get no such note, as they are reported further down as left out
    // whole.
    if (!look_note.empty() && (kind == "tilelayer" || kind == "group")) {
      level.notes.push_back(look_note);
    }
    if (kind == "group") {
      ReadLayers(node.value("layers", json::array()), file, level);
      continue;
    }
    if (kind == "objectgroup" || kind == "imagelayer") {
      level.notes.push_back(file + ": " + (kind == "imagelayer" ? "image" : "object") +
                            " layer \"" + name + "\" left out");
      continue;
    }
    if (kind != "tilelayer") continue;
    if (node.contains("properties")) {
      level.notes.push_back(file + ": the properties of layer \"" + name + "\" left out");
    }
    const std::string where = file + ", layer \"" + name + "\"";
    if (node.contains("chunks")) {
      throw LevelRefusal(where,
                         "an infinite map's chunks; make the map of fixed size in Tiled "
                         "(Map > Map Properties, untick Infinite)");
    }
    // CheckGrid has already made sure that both sides are positive and the product at most
    // kMaxMapCells, so neither the casts nor the product can go wrong.
    const size_t cells = static_cast<size_t>(level.width) * static_cast<size_t>(level.height);
    TileLayer layer{name, {}};
    // The reference keeps the conditional's temporary alive for the rest of the pass. A layer
    // without data becomes an empty list and fails the count below.
    const json& data = node.contains("data") ? node["data"] : json::array();
    if (data.is_array()) {
      for (const json& cell : data) {
        // The library stores a whole number without a sign as unsigned, so this turns away
        // negative numbers and fractions. The full 32 bits are allowed because of the flip bits:
        // 2147483653 is tile 5 flipped across.
        if (!cell.is_number_unsigned() || cell.get<uint64_t>() > 0xFFFFFFFFu) {
          throw Failure(where, "a cell that is not a tile's number");
        }
        layer.cells.push_back(cell.get<uint32_t>());
      }
      if (layer.cells.size() != cells) {
        throw Failure(where, "the layer has " + std::to_string(layer.cells.size()) +
                                 " cells, not " + std::to_string(cells));
      }
    } else if (data.is_string()) {
      // Text without an encoding is taken as base64, and without a compression as not packed.
      layer.cells = DecodeLayerData(data.get<std::string>(), Text(node, "encoding", "base64"),
                                    Text(node, "compression"), cells, where);
    } else {
      throw Failure(where, "the layer's data is neither a list nor text");
    }
    level.layers.push_back(std::move(layer));
  }
}

LevelSource ParseMap(platform::FileSystem& files, const std::string& name) {
  const json map = LoadJson(files, name);
  if (Text(map, "type", "map") != "map") throw Failure(name, "not a Tiled map");
  LevelSource level;
  level.file = name;
  level.orientation = Text(map, "orientation", "orthogonal");
  level.render_order = Text(map, "renderorder", "right-down");
  level.infinite = map.value("infinite", false) == true;
  level.width = Int(map, "width");
  level.height = Int(map, "height");
  level.tile_width = Int(map, "tilewidth");
  level.tile_height = Int(map, "tileheight");
  // Has to come before the tilesets and layers: it spares opening further files for a map that is
  // refused anyway, and ReadLayers relies on the sizes it checks.
  CheckGrid(level);
  for (const json& node : map.value("tilesets", json::array())) {
    const auto first_gid = static_cast<uint32_t>(Int(node, "firstgid"));
    if (node.contains("source")) {
      // Two steps of relative names: the tileset's file is found beside the map, and its picture
      // later beside the tileset's file.
      level.tilesets.push_back(
          ParseTilesetFile(files, BesideFile(name, Text(node, "source")), first_gid));
    } else {
      level.tilesets.push_back(TilesetOf(node, name, first_gid));
    }
  }
  if (map.contains("properties")) level.notes.push_back(name + ": the map's properties left out");
  ReadLayers(map.value("layers", json::array()), name, level);
  return level;
}

}  // namespace

// nlohmann-json throws for a value of another type than Tiled writes, say "infinite": 1.
LevelSource ParseTiledJson(platform::FileSystem& files, const std::string& name) {
  // Only the JSON library's exceptions are reworded here. A Failure or LevelRefusal thrown further
  // in passes through with its own message.
  try {
    return ParseMap(files, name);
  } catch (const json::exception& error) {
    throw Failure(name, std::string("not a Tiled map: ") + error.what());
  }
}

// `first_gid` comes from the map that names the tileset, because the number depends on that map
// and not on the tileset's own contents.
TilesetSource ParseTsj(platform::FileSystem& files, const std::string& name, uint32_t first_gid) {
  try {
    return TilesetOf(LoadJson(files, name), name, first_gid);
  } catch (const json::exception& error) {
    throw Failure(name, std::string("not a Tiled tileset: ") + error.what());
  }
}

}  // namespace tesselo::tsl
