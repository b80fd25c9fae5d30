// Tiled's XML: maps (.tmx) and tilesets (.tsx), through pugixml.
#include <pugixml.hpp>
#include <string>

#include "tsl/file_access.h"
#include "tsl/level.h"

namespace tesselo::tsl {
namespace {

// Hands back only a document whose top element is `root`, so ParseTsx and ParseTmx take that child
// without testing it. Anything else leaves as a Failure that names the file.
pugi::xml_document LoadXml(platform::FileSystem& files, const std::string& name, const char* root) {
  const FileBytes file = ReadFileBytes(files, name, kMapReadLimit);
  // Compared before parsing: text cut off at the limit would otherwise be reported as broken XML,
  // hiding the real cause.
  if (file.bytes.size() < file.size) {
    throw Failure(name, "larger than the " + std::to_string(kMapReadLimit >> 20) +
                            " MB tsl reads of a map or a tileset");
  }
  pugi::xml_document doc;
  // load_buffer parses a copy of its own, so the document can outlive `file`, which ends with this
  // function.
  const pugi::xml_parse_result parsed = doc.load_buffer(file.bytes.data(), file.bytes.size());
  if (!parsed) {
    throw Failure(name, std::string("not XML: ") + parsed.description() + " at byte " +
                            std::to_string(parsed.offset));
  }
  if (!doc.child(root)) {
    throw Failure(name, std::string("not a Tiled ") + (std::string(root) == "map" ? "map" : root) +
                            " (no <" + root + "> element)");
  }
  return doc;
}

// Serves a tileset written inside a map as well as one in its own file. `file` is the file that
// holds the node, since the image path is resolved beside it, and `first_gid` is passed in because
// only the map knows it. A missing number attribute reads as 0.
TilesetSource TilesetOf(const pugi::xml_node& node, const std::string& file, uint32_t first_gid) {
  TilesetSource t;
  t.first_gid = first_gid;
  t.where = file + ", tileset \"" + node.attribute("name").as_string() + "\"";
  t.tile_width = node.attribute("tilewidth").as_int();
  t.tile_height = node.attribute("tileheight").as_int();
  t.tile_count = node.attribute("tilecount").as_int();
  t.columns = node.attribute("columns").as_int();
  t.margin = node.attribute("margin").as_int();
  t.spacing = node.attribute("spacing").as_int();
  for (const pugi::xml_node& tile : node.children("tile")) {
    // Only the first frame of an animation is kept: tile 5 with frames 8, 9 and 10 gives
    // first_frame[5] = 8. A tile without an animation yields a null node here and gets no entry.
    if (const pugi::xml_node frame = tile.child("animation").child("frame")) {
      t.first_frame[tile.attribute("id").as_int()] = frame.attribute("tileid").as_int();
    }
  }
  if (const pugi::xml_node image = node.child("image")) {
    t.image = BesideFile(file, image.attribute("source").as_string());
    t.trans = ParseHexColour(image.attribute("trans").as_string());
  } else if (node.find_child([](const pugi::xml_node& n) {
               // Without an image of the tileset's own, one tile with an image is enough to mark
               // the whole set as separate images.
               return std::string(n.name()) == "tile" && n.child("image");
             })) {
    t.separate_images = true;
  }
  return t;
}

// Appends the visible tile layers to level.layers in document order and flattens groups by
// recursion. level.width and level.height must be set before the call, as the cell count comes
// from them.
void ReadLayers(const pugi::xml_node& parent, const std::string& file, LevelSource& level) {
  for (const pugi::xml_node& node : parent.children()) {
    const std::string kind = node.name();
    const std::string name = node.attribute("name").as_string();
    const bool visible = node.attribute("visible").as_int(1) != 0;
    // The defaults describe an unchanged layer: full opacity and no offset. A tint counts by its
    // presence alone, whatever its colour.
    const LayerLook look{
        node.attribute("opacity").as_double(1), node.attribute("offsetx").as_double(),
        node.attribute("offsety").as_double(), !node.attribute("tintcolor").empty()};
    const std::string look_note = LayerLookNote(file, name, look);
    if (visible && !look_note.empty() && (kind == "layer" || kind == "group")) {
      level.notes.push_back(look_note);
    }
    if (kind == "group") {
      // A hidden group is not entered, so its layers are dropped even where they are marked
      // visible themselves.
      if (visible) ReadLayers(node, file, level);
      continue;
    }
    if (kind == "objectgroup" || kind == "imagelayer") {
      if (visible) {
        level.notes.push_back(file + ": " + (kind == "imagelayer" ? "image" : "object") +
                              " layer \"" + name + "\" left out");
      }
      continue;
    }
    // Only the map's own properties get a note; those of a group reach the next test and are
    // passed over silently. The std::string makes this a comparison of text, not of pointers.
    if (kind == "properties" && parent.name() == std::string("map")) {
      level.notes.push_back(file + ": the map's properties left out");
      continue;
    }
    if (kind != "layer" || !visible) continue;
    if (node.child("properties")) {
      level.notes.push_back(file + ": the properties of layer \"" + name + "\" left out");
    }
    const std::string where = file + ", layer \"" + name + "\"";
    const pugi::xml_node data = node.child("data");
    if (data.child("chunk")) {
      throw LevelRefusal(where,
                         "an infinite map's chunks; make the map of fixed size in Tiled "
                         "(Map > Map Properties, untick Infinite)");
    }
    // Widened before multiplying, so the product is not formed in int.
    const size_t cells = static_cast<size_t>(level.width) * static_cast<size_t>(level.height);
    TileLayer layer{name, {}};
    const std::string encoding = data.attribute("encoding").as_string();
    if (encoding.empty()) {
      for (const pugi::xml_node& tile : data.children("tile")) {
        // Read as unsigned because Tiled keeps flips in the top bits: tile 1 flipped across is
        // 2147483649, beyond a signed 32-bit int.
        layer.cells.push_back(static_cast<uint32_t>(tile.attribute("gid").as_ullong()));
      }
      if (layer.cells.size() != cells) {
        throw Failure(where, "the layer has " + std::to_string(layer.cells.size()) +
                                 " cells, not " + std::to_string(cells));
      }
    } else {
      layer.cells = DecodeLayerData(data.text().as_string(), encoding,
                                    data.attribute("compression").as_string(), cells, where);
    }
    level.layers.push_back(std::move(layer));
  }
}

}  // namespace

// `name` goes on as the holding file, so the image is looked for beside the tileset and not beside
// the map.
TilesetSource ParseTsx(platform::FileSystem& files, const std::string& name, uint32_t first_gid) {
  const pugi::xml_document doc = LoadXml(files, name, "tileset");
  return TilesetOf(doc.child("tileset"), name, first_gid);
}

LevelSource ParseTmx(platform::FileSystem& files, const std::string& name) {
  const pugi::xml_document doc = LoadXml(files, name, "map");
  const pugi::xml_node map = doc.child("map");
  LevelSource level;
  level.file = name;
  level.orientation = map.attribute("orientation").as_string("orthogonal");
  level.render_order = map.attribute("renderorder").as_string("right-down");
  level.infinite = map.attribute("infinite").as_int() != 0;
  level.width = map.attribute("width").as_int();
  level.height = map.attribute("height").as_int();
  level.tile_width = map.attribute("tilewidth").as_int();
  level.tile_height = map.attribute("tileheight").as_int();
  // Stands after the attributes are read and before ReadLayers multiplies width by height.
  CheckGrid(level);
  for (const pugi::xml_node& node : map.children("tileset")) {
    const auto first_gid = static_cast<uint32_t>(node.attribute("firstgid").as_ullong());
    // The first gid stands in the map's node in both cases; a `source` attribute means the rest of
    // the tileset is in another file, named relative to the map.
    if (const pugi::xml_attribute source = node.attribute("source")) {
      level.tilesets.push_back(
          ParseTilesetFile(files, BesideFile(name, source.as_string()), first_gid));
    } else {
      level.tilesets.push_back(TilesetOf(node, name, first_gid));
    }
  }
  ReadLayers(map, name, level);
  return level;
}

}  // namespace tesselo::tsl
