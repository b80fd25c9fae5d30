// Paths as text, spelt as the system the program runs on spells them: '/' separates the parts
// everywhere; on Windows '\' does too, and a path may start with a drive ("C:\", "C:" relative)
// or a share ("\\server\share\"). Elsewhere '\' is a character of a name like any other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tesselo::platform {

enum class PathStyle { kPosix, kWindows };

#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::kWindows;
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::kPosix;
#endif

bool IsPathSeparator(char c, PathStyle style = kHostPathStyle);

// Where the file's own name starts in `path`: after the last separator, or after a drive's
// colon ("C:soon.tsl"); 0 when the path is a name alone.
size_t LeafStart(std::string_view path, PathStyle style = kHostPathStyle);

// The file's own name, and the directory before it (with its separator, as given).
std::string_view LeafOf(std::string_view path, PathStyle style = kHostPathStyle);
std::string_view DirectoryOf(std::string_view path, PathStyle style = kHostPathStyle);

// The path with its "." parts, empty parts and "dir/.." pairs taken out and '/' between the
// parts; its start (root, drive, share) kept; "." for no part at all. Two paths that give the
// same text lead to the same place (links aside).
std::string LexicallyNormal(std::string_view path, PathStyle style = kHostPathStyle);

}  // namespace tesselo::platform
