// tesselo-icon: packs PNG pictures into a Windows icon file (.ico), which since Windows Vista
// may hold each size as a PNG of its own.
//
//   tesselo-icon OUT.ico IN.png...
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: tesselo-icon OUT.ico IN.png...\n";
    return 2;
  }
  try {
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 2; i < argc; ++i) pictures.push_back(ReadAll(argv[i]));
    std::vector<uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon
    Put16(out, static_cast<uint32_t>(pictures.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
      const std::vector<uint8_t>& png = pictures[i];
      // The width and height stand in the PNG's IHDR chunk, right after the signature.
      if (png.size() < 24 || png[1] != 'P' || png[12] != 'I') {
        throw std::runtime_error(std::string(argv[2 + i]) + " is no PNG file");
      }
      const uint32_t width = BigEndian32(png, 16);
      const uint32_t height = BigEndian32(png, 20);
      if (width > 256 || height > 256) {
        throw std::runtime_error(std::string(argv[2 + i]) + " is larger than 256 pixels");
      }
      out.push_back(static_cast<uint8_t>(width & 0xFF));  // 0 stands for 256
      out.push_back(static_cast<uint8_t>(height & 0xFF));
      out.push_back(0);  // no palette of the icon's own
      out.push_back(0);
      Put16(out, 1);   // planes
      Put16(out, 32);  // bits per pixel
      Put32(out, static_cast<uint32_t>(png.size()));
      Put32(out, offset);
      offset += static_cast<uint32_t>(png.size());
    }
    for (const auto& png : pictures) out.insert(out.end(), png.begin(), png.end());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "tesselo-icon: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
