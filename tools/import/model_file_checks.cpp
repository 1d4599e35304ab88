// SPDX-License-Identifier: MIT
#include "tools/import/model_file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace import {
namespace {

// Looks over a model file's bytes and refuses a file that is cut short, declares more than it
// holds, or nests its JSON too deep. check_model_file loads the bytes and takes one format from
// the name; check_model_content takes another from the bytes, and the content must pass the checks
// of both. The checks work on views into one buffer, which must outlive them, and set the error
// only when they return false. A format without a check of its own passes.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kWhitespace = " \t\r\n\f\v";

std::string lower(std::string_view text) {
  std::string result(text);
  // tolower is undefined for negative values, which a plain char above 127 can be; hence the cast.
  for (char& c : result) c = char(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  // Some character is not whitespace here, so the second search cannot fail. For " ab " first is 1
  // and last is 2, giving length 2.
  return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

// The content without a UTF-8 byte-order mark and leading whitespace.
std::string_view start_of_text(std::string_view content) {
  // The mark goes first: it is not whitespace and would otherwise stop the search below at once.
  if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) content.remove_prefix(kByteOrderMark.size());
  const size_t first = content.find_first_not_of(kWhitespace);
  return first == std::string_view::npos ? std::string_view{} : content.substr(first);
}

// Reads lines one at a time, each without its end of line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    size_t end = text_.find('\n', at_);
    // A last line without its end of line still counts as a line.
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // After such a last line this is one past the size. The next call then returns false, and
    // offset() clamps it so that it can be given to substr.
    at_ = end + 1;
    return true;
  }
  size_t offset() const { return std::min(at_, text_.size()); }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The first whitespace-separated words of a line, at most kMostWords (no
// line these checks read has more that matter; a file of one huge line then
// costs no memory).
constexpr size_t kMostWords = 6;

// The words are views into the line, so they are good only as long as the text behind it.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  // The count is tested first, so nothing past the sixth word is searched for.
  while (words.size() < kMostWords && (at = line.find_first_not_of(kWhitespace, at)) != std::string_view::npos) {
    const size_t end = std::min(line.find_first_of(kWhitespace, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Refuses an empty word, a sign, anything after the digits and a number beyond 64 bits. "12a" may
// still leave 12 in value, so go by the result and not by the value.
bool whole_number(std::string_view word, uint64_t& value) {
  const auto [end, result] = std::from_chars(word.data(), word.data() + word.size(), value);
  return result == std::errc() && end == word.data() + word.size();
}

std::string refused(const std::string& why) { return "cannot read the model: " + why; }

// "1 vertex", "2 vertices", "3 faces".
std::string plural(uint64_t n, const std::string& what) {
  if (n == 1) return "1 " + what;
  if (what == "vertex") return std::to_string(n) + " vertices";
  return std::to_string(n) + " " + what + "s";
}

// Lines that hold anything but whitespace.
uint64_t lines_with_content(std::string_view text, uint64_t enough) {
  // The count stops at `enough`, so a long body is read no further than the answer needs.
  uint64_t count = 0;
  Lines lines(text);
  std::string_view line;
  while (count < enough && lines.next(line)) count += !trimmed(line).empty();
  return count;
}

// PLY ------------------------------------------------------------------

int ply_type_bytes(std::string_view type) {
  // Older and sized names stand side by side for the same types. An unknown name gives 0, which
  // check_ply turns into a refusal.
  static const struct {
    const char* name;
    int bytes;
  } types[] = {{"char", 1},   {"int8", 1},    {"uchar", 1},  {"uint8", 1},  {"short", 2}, {"int16", 2},
               {"ushort", 2}, {"uint16", 2},  {"int", 4},    {"int32", 4},  {"uint", 4},  {"uint32", 4},
               {"float", 4},  {"float32", 4}, {"double", 8}, {"float64", 8}};
  for (const auto& t : types) {
    if (type == t.name) return t.bytes;
  }
  return 0;
}

// check_ply stores a property only when `bytes` is above 0; walk_binary_ply divides by it.
struct PlyProperty {
  int bytes = 0;        // a scalar's, or a list's items'
  int count_bytes = 0;  // a list's count; 0 for a scalar
};

struct PlyElement {
  std::string name;
  uint64_t count = 0;
  std::vector<PlyProperty> properties;
  // The fewest bytes one takes: binary, its scalars and list counts; ASCII,
  // two for each property (a digit and what ends it).
  uint64_t least_bytes(bool ascii) const {
    uint64_t bytes = 0;
    // A vertex of three floats takes at least 12 bytes in binary and 6 in ASCII. A list counts
    // only for its count, as it may be empty: a list with a uchar count is 1 byte.
    for (const PlyProperty& p : properties) bytes += ascii ? 2 : uint64_t(p.count_bytes ? p.count_bytes : p.bytes);
    return bytes;
  }
};

// The caller must have made sure that `size` bytes stand at `at`. Bytes are taken from the highest
// down: little-endian 03 00 is read as 00, then 03, giving 3.
uint64_t unsigned_value(std::string_view bytes, size_t at, int size, bool big_endian) {
  uint64_t value = 0;
  for (int k = 0; k < size; ++k) {
    const int i = big_endian ? k : size - 1 - k;
    value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
  }
  return value;
}

// Walks a binary body element by element, list by list: false when it ends
// before the last, with `walked` the elements it holds whole.
bool walk_binary_ply(std::string_view body, const std::vector<PlyElement>& elements, bool big_endian,
                     uint64_t& walked) {
  size_t at = 0;
  walked = 0;
  for (const PlyElement& element : elements) {
    for (uint64_t i = 0; i < element.count; ++i, ++walked) {
      for (const PlyProperty& p : element.properties) {
        if (p.count_bytes == 0) {
          // `at` never passes the body's size, so this subtraction cannot wrap.
          if (body.size() - at < size_t(p.bytes)) return false;
          at += size_t(p.bytes);
          continue;
        }
        if (body.size() - at < size_t(p.count_bytes)) return false;
        const uint64_t items = unsigned_value(body, at, p.count_bytes, big_endian);
        at += size_t(p.count_bytes);
        // Divides instead of multiplying, so a huge count cannot overflow. With 10 bytes left and
        // 4-byte items, 2 fit and a count of 3 fails.
        if (items > (body.size() - at) / size_t(p.bytes)) return false;
        at += size_t(items * uint64_t(p.bytes));
      }
    }
  }
  return true;
}

// Works in three steps: the header becomes a list of elements, their counts are held against the
// bytes that follow, and then the body itself is gone through, by lines for ASCII and element by
// element for binary.
bool check_ply(std::string_view content, std::string& error) {
  Lines lines(content);
  std::string_view line;
  // This line is passed over without a look at what it says.
  lines.next(line);  // "ply"
  enum { none, ascii, little_endian, big_endian } format = none;
  bool ended = false;
  std::vector<PlyElement> elements;
  // The limit is tested before each line, so a line that begins within it is read to its end.
  // Header words not named below, such as comments, are passed over.
  while (lines.offset() <= size_t(kMaxPlyHeaderBytes) && lines.next(line)) {
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty()) continue;
    if (words[0] == "end_header") {
      ended = true;
      break;
    }
    if (words[0] == "format" && words.size() >= 2) {
      format = words[1] == "ascii"                  ? ascii
               : words[1] == "binary_little_endian" ? little_endian
               : words[1] == "binary_big_endian"    ? big_endian
                                                    : none;
      if (format == none) {
        error = refused("the PLY header names a format it does not define: '" + std::string(words[1]) + "'");
        return false;
      }
    } else if (words[0] == "element") {
      PlyElement element;
      // words_of keeps up to six words, so one word too many still shows in the size.
      if (words.size() != 3 || !whole_number(words[2], element.count)) {
        error = refused("the PLY header has an element line without a name and a count: '" +
                        std::string(trimmed(line)) + "'");
        return false;
      }
      element.name = std::string(words[1]);
      elements.push_back(element);
    } else if (words[0] == "property") {
      const bool list = words.size() >= 2 && words[1] == "list";
      PlyProperty property;
      // "property float x" has its type in word 1; "property list uchar int vertex_indices" has
      // the count's type in word 2 and the items' in word 3. Any other number of words leaves 0
      // and is refused below.
      property.bytes = words.size() == (list ? 5u : 3u) ? ply_type_bytes(words[list ? 3 : 1]) : 0;
      if (list) property.count_bytes = words.size() == 5 ? ply_type_bytes(words[2]) : 0;
      // A list's count must be of a whole type. words[2] is read only when count_bytes is above 0,
      // which means there are five words.
      const bool whole_count = !list || (property.count_bytes > 0 && words[2].find("float") == std::string_view::npos &&
                                         words[2] != "double");
      // A property before the first element has nothing to belong to, and back() on an empty
      // vector is undefined.
      if (elements.empty() || property.bytes == 0 || !whole_count) {
        error = refused("the PLY header has a property it does not define: '" + std::string(trimmed(line)) + "'");
        return false;
      }
      elements.back().properties.push_back(property);
    }
  }
  if (!ended) {
    error =
        refused(lines.offset() > size_t(kMaxPlyHeaderBytes)
                    ? "the PLY header goes on past " + std::to_string(kMaxPlyHeaderBytes) + " bytes without end_header"
                    : "the PLY header never ends (no end_header): the file is cut short or not PLY");
    return false;
  }
  if (format == none) {
    error = refused("the PLY header names no format");
    return false;
  }
  // The body begins right after the end of the end_header line; a binary walk would go wrong if
  // this were off by one byte.
  const std::string_view rest = content.substr(lines.offset());
  // An ASCII file's last line may go without its end of line.
  const uint64_t body = rest.size() + (format == ascii ? 1 : 0);
  uint64_t least = 0, lines_needed = 0;
  std::string declared;
  for (const PlyElement& element : elements) {
    // Without properties `each` would be 0, and the division below needs it above 0.
    if (element.properties.empty()) continue;
    // Each element takes some bytes: the counts cannot pass what the file holds.
    const uint64_t each = element.least_bytes(format == ascii);
    // `least` stays at or below `body`, so nothing wraps, and the division avoids a product that
    // could overflow. With 100 bytes, 60 of them taken and 12 for each element, 3 more fit and 4
    // are refused.
    if (element.count > (body - least) / each) {
      error =
          refused("the PLY header declares " + plural(element.count, element.name) + ", more than the " +
                  std::to_string(rest.size()) + " bytes after it can hold: the header lies or the file is cut short");
      return false;
    }
    // Cannot overflow after the test above, which bounds the product by what is left of the body.
    least += element.count * each;
    lines_needed += element.count;
    declared += (declared.empty() ? "" : " and ") + plural(element.count, element.name);
  }
  if (format == ascii) {
    // Blank lines do not count, and lines beyond those needed are no fault.
    const uint64_t found = lines_with_content(rest, lines_needed);
    if (found < lines_needed) {
      error = refused("the PLY file is cut short: its header declares " + declared + ", a line each, and " +
                      plural(found, "line") + " follow");
      return false;
    }
  } else {
    uint64_t walked = 0;
    // The size test took lists as empty, so a body can pass it and still end inside a list; only
    // the walk finds that.
    if (!walk_binary_ply(rest, elements, format == big_endian, walked)) {
      error = refused("the PLY file is cut short: its header declares " + declared + ", and only " +
                      std::to_string(walked) + " of them are whole");
      return false;
    }
  }
  return true;
}

// OFF ------------------------------------------------------------------

// An OFF header's first word: OFF with the optional prefixes of its kinds
// (ST, C, N, 4, n: texture coordinates, colours, normals, dimensions).
bool off_keyword(std::string_view word) {
  // "OFF", "STOFF" and "4nOFF" pass; "off" does not, as case counts. The order of the prefix
  // letters is not looked at.
  if (word.size() < 3 || word.substr(word.size() - 3) != "OFF") return false;
  for (char c : word.substr(0, word.size() - 3)) {
    if (!std::strchr("STCN4n", c)) return false;
  }
  return true;
}

// Refuses only a file with fewer lines than its counts ask for. A header without two readable
// counts, or one marked BINARY, passes unchecked.
bool check_off(std::string_view content, std::string& error) {
  Lines lines(content);
  std::string_view line;
  std::vector<std::string_view> words;
  // The keyword, then the counts: on its line or the next with content.
  while (lines.next(line)) {
    // A # starts a comment. Without one, find gives npos and substr keeps the whole line.
    words = words_of(line.substr(0, line.find('#')));
    if (!words.empty()) break;
  }
  if (words.empty()) return true;
  if (off_keyword(words[0])) {  // else the counts come first
    if (words.size() > 1 && words[1] == "BINARY") return true;
    // "OFF 8 6 12" leaves 8, 6 and 12; a keyword alone on its line leaves nothing, and the loop
    // below goes on to the next line with content.
    words.erase(words.begin());
  }
  while (words.empty() && lines.next(line)) words = words_of(line.substr(0, line.find('#')));
  uint64_t vertices = 0, faces = 0;
  // Just the vertices and faces are used; a third count, if there, is ignored.
  if (words.size() < 2 || !whole_number(words[0], vertices) || !whole_number(words[1], faces)) return true;
  const uint64_t needed = vertices + faces;
  uint64_t found = 0;
  // A cube of 8 vertices and 6 faces needs 14 lines, and reading stops at the fourteenth.
  while (found < needed && lines.next(line)) {
    const std::string_view text = trimmed(line.substr(0, line.find('#')));
    found += !text.empty();
  }
  if (found < needed) {
    error = refused("the OFF file is cut short: it declares " + plural(vertices, "vertex") + " and " +
                    plural(faces, "face") + ", a line each, and " + plural(found, "line") + " follow");
    return false;
  }
  return true;
}

// STL ------------------------------------------------------------------

uint32_t little_endian_32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  // Built from the highest byte down, so the result does not depend on the machine's own byte
  // order.
  for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(k)]);
  return value;
}

// A binary STL is its 80-byte header, a count and 50 bytes a triangle;
// one may well start with "solid" all the same.
bool binary_stl_size(std::string_view content) {
  if (content.size() < 84) return false;
  uint32_t triangles = 0;
  std::memcpy(&triangles, content.data() + 80, 4);  // little-endian, as the format is
  // Widened before multiplying, since a large count times 50 does not fit in 32 bits. 12 triangles
  // make 84 + 600 = 684 bytes; only an exact match counts.
  return content.size() == 84 + uint64_t(triangles) * 50;
}

// A binary STL shorter than its count of triangles says.
bool check_binary_stl(std::string_view content, std::string& error) {
  // Too short to hold a count, so there is nothing to compare.
  if (content.size() < 84) return true;
  const uint64_t triangles = little_endian_32(content, 80);
  // Bytes after the last triangle are allowed; only a shortage is refused.
  if (84 + triangles * 50 <= content.size()) return true;
  error = refused("the STL file is cut short: it declares " + plural(triangles, "triangle") + ", " +
                  std::to_string(84 + triangles * 50) + " bytes, and has " + std::to_string(content.size()));
  return false;
}

// Counts the keywords, in either case, and compares the totals; the coordinates are not read.
bool check_ascii_stl(std::string_view content, std::string& error) {
  uint64_t facets = 0, ends = 0, vertices = 0;
  bool ended = false;
  Lines lines(content);
  std::string_view line;
  while (lines.next(line)) {
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty()) continue;
    const std::string first = lower(words[0]);
    // Set anew by each line with content, so after the loop it tells whether the last one read was
    // endsolid. Several solids in one file therefore pass.
    ended = first == "endsolid";
    if (first == "facet") {
      // Leaving here keeps the two counts unequal, so the test after the loop refuses the file.
      if (facets != ends) break;  // a facet inside a facet
      ++facets;
    } else if (first == "endfacet") {
      ++ends;
    } else if (first == "vertex") {
      ++vertices;
    }
  }
  if (facets != ends || vertices != 3 * facets || !ended) {
    error = refused("the STL file is cut short or broken: " + plural(facets, "facet") + " begun, " +
                    std::to_string(ends) + " ended, " + plural(vertices, "vertex") + ", " +
                    (ended ? "endsolid at its end" : "no endsolid at its end"));
    return false;
  }
  return true;
}

// JSON -----------------------------------------------------------------

bool check_json_depth(std::string_view json, const char* what, std::string& error) {
  // Follows only brackets and strings, without parsing the rest, so it needs no recursion of its
  // own. Brackets inside strings do not count.
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      // Tested as each level opens, so the scan stops at the first one too deep.
      if (++depth > kMaxJsonDepth) {
        error = refused(std::string("the ") + what + "'s JSON is nested more than " + std::to_string(kMaxJsonDepth) +
                        " levels deep");
        return false;
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

// A GLB: 12 bytes of header, then chunks; the first holds the JSON.
bool check_glb(std::string_view content, std::string& error) {
  // The 12-byte header is followed by the first chunk's length and type, 4 bytes each, so the
  // length is at 12 and the JSON starts at 20.
  if (content.size() < 20) return true;
  const uint64_t length = little_endian_32(content, 12);
  // A length larger than the file is cut to what is there, which keeps the view inside the buffer.
  const std::string_view json = content.substr(20, std::min<uint64_t>(length, content.size() - 20));
  return check_json_depth(json, "glTF", error);
}

// The file's bytes, mapped where there is mmap.
class FileContent {
 public:
  explicit FileContent(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the test below then
    // takes regular files only.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    // A file that cannot be opened leaves the content empty, just as an empty file does.
    if (fd < 0) return;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      size_ = size_t(info.st_size);
#if !defined(__EMSCRIPTEN__)
      void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (mapped != MAP_FAILED) mapped_ = mapped;
#endif
      // Reached where there is no mmap, or where mapping failed.
      if (mapped_ == nullptr) {
        copy_.resize(size_);
        size_t got = 0;
        while (got < size_) {
          const ssize_t n = read(fd, copy_.data() + got, size_ - got);
          // On an error or an early end, the bytes read so far are kept and the size is cut to
          // them.
          if (n <= 0) break;
          got += size_t(n);
        }
        copy_.resize(got);
        size_ = got;
      }
    }
    // A mapping stays valid after its descriptor is closed.
    close(fd);
  }
  ~FileContent() {
#if !defined(__EMSCRIPTEN__)
    // size_ must still be the mapped length here; only the copying path changes it.
    if (mapped_ != nullptr) munmap(mapped_, size_);
#endif
  }
  // A copy would hold the same mapping and unmap it a second time.
  FileContent(const FileContent&) = delete;
  FileContent& operator=(const FileContent&) = delete;

  // The view is good only while this object lives.
  std::string_view bytes() const {
    return mapped_ != nullptr ? std::string_view(static_cast<const char*>(mapped_), size_)
                              : std::string_view(copy_.data(), copy_.size());
  }

 private:
  void* mapped_ = nullptr;
  size_t size_ = 0;
  std::vector<char> copy_;
};

}  // namespace

// The switch has no default, so compiler warnings can point out a format added without a name. An
// unknown format gives an empty string, not null.
const char* format_name(ModelFormat format) {
  switch (format) {
    case ModelFormat::obj:
      return "OBJ";
    case ModelFormat::stl:
      return "STL";
    case ModelFormat::ply:
      return "PLY";
    case ModelFormat::off:
      return "OFF";
    case ModelFormat::gltf:
      return "glTF";
    case ModelFormat::glb:
      return "binary glTF";
    case ModelFormat::collada:
      return "Collada";
    case ModelFormat::max3ds:
      return "3DS";
    case ModelFormat::fbx:
      return "FBX";
    case ModelFormat::x:
      return "DirectX .x";
    case ModelFormat::unknown:
      break;
  }
  return "";
}

ModelFormat format_named_by(const std::string& path) {
  const size_t dot = path.rfind('.');
  // In "models.v2/cube" a slash follows the last dot, so the dot belongs to a folder and there is
  // no extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return ModelFormat::unknown;
  // Lowered first, so "CUBE.STL" is found as "stl".
  const std::string extension = lower(std::string_view(path).substr(dot + 1));
  static const struct {
    const char* extension;
    ModelFormat format;
  } names[] = {{"obj", ModelFormat::obj},     {"stl", ModelFormat::stl},    {"ply", ModelFormat::ply},
               {"off", ModelFormat::off},     {"gltf", ModelFormat::gltf},  {"glb", ModelFormat::glb},
               {"dae", ModelFormat::collada}, {"3ds", ModelFormat::max3ds}, {"fbx", ModelFormat::fbx},
               {"x", ModelFormat::x}};
  for (const auto& name : names) {
    if (extension == name.extension) return name.format;
  }
  return ModelFormat::unknown;
}

// The order matters: exact binary signatures are tried on the raw bytes first, then first words of
// text after any byte-order mark, and last the loose test for OBJ.
ModelFormat format_of_content(std::string_view content) {
  if (content.substr(0, 4) == "glTF") return ModelFormat::glb;
  if (content.substr(0, 18) == "Kaydara FBX Binary") return ModelFormat::fbx;
  // Two bytes alone are a weak sign, so the length stored after them must match the file's size
  // too.
  if (content.size() >= 16 && content[0] == 0x4D && content[1] == 0x4D &&
      little_endian_32(content, 2) == content.size()) {
    return ModelFormat::max3ds;  // the main chunk, as long as the file
  }
  const std::string_view text = start_of_text(content);
  const std::string_view first_line = text.substr(0, text.find('\n'));
  const std::vector<std::string_view> words = words_of(first_line);
  const std::string first = words.empty() ? "" : std::string(words[0]);
  if (first == "ply") return ModelFormat::ply;
  if (off_keyword(first)) return ModelFormat::off;
  // rfind from position 0 tests only the start of the word, so more may follow "xof" in it.
  if (first.rfind("xof", 0) == 0) return ModelFormat::x;
  // A binary file that begins with "solid" but has the exact binary size is not taken for text
  // here.
  if (lower(first) == "solid" && !binary_stl_size(content)) return ModelFormat::stl;
  if (text.substr(0, 1) == "{") return ModelFormat::gltf;
  const std::string_view head = text.substr(0, 1024);
  if (head.substr(0, 1) == "<" && head.find("COLLADA") != std::string_view::npos) return ModelFormat::collada;
  // OBJ: lines that start with its own words, within the first lines.
  Lines lines(text.substr(0, 4096));
  std::string_view line;
  int vertices = 0;
  while (lines.next(line)) {
    const std::vector<std::string_view> line_words = words_of(line);
    // words_of never yields an empty word, so its first character can be read.
    if (line_words.empty() || line_words[0][0] == '#') continue;
    if (line_words[0] == "v" || line_words[0] == "vn" || line_words[0] == "vt" || line_words[0] == "f" ||
        line_words[0] == "o" || line_words[0] == "g" || line_words[0] == "mtllib" || line_words[0] == "usemtl" ||
        line_words[0] == "s") {
      vertices += line_words[0] == "v";
      continue;
    }
    // The first line with any other word settles it: not OBJ.
    return ModelFormat::unknown;
  }
  // Groups or materials alone are not enough; at least one "v" line must be seen.
  return vertices > 0 ? ModelFormat::obj : ModelFormat::unknown;
}

namespace {

bool check_as(ModelFormat format, std::string_view content, std::string& error) {
  switch (format) {
    case ModelFormat::ply:
      return check_ply(start_of_text(content), error);
    case ModelFormat::off:
      return check_off(content, error);
    case ModelFormat::stl:
      // The exact size is tested first, because a binary header may begin with "solid" and would
      // fail the text check.
      if (binary_stl_size(content)) return true;
      if (lower(start_of_text(content).substr(0, 5)) == "solid") return check_ascii_stl(content, error);
      return check_binary_stl(content, error);
    case ModelFormat::gltf:
      return check_json_depth(content, "glTF", error);
    case ModelFormat::glb:
      // A file named .glb without the binary signature is checked as plain JSON text.
      return content.substr(0, 4) == "glTF" ? check_glb(content, error) : check_json_depth(content, "glTF", error);
    default:
      return true;
  }
}

}  // namespace

bool check_model_content(std::string_view content, ModelFormat named, std::string& error) {
  // Assimp picks its reader by the name, or else by the content: both are checked.
  const ModelFormat seen = format_of_content(content);
  // The name's format is checked first, and a refusal ends it, so the error holds one message.
  // When both formats agree, the content is gone through once.
  return check_as(named, content, error) && (seen == named || check_as(seen, content, error));
}

bool check_model_file(const std::string& path, std::string& error) {
  // Held in a local so that the bytes stay mapped until the checks are done; the error is a string
  // of its own and outlives it.
  const FileContent content(path);
  return check_model_content(content.bytes(), format_named_by(path), error);
}

}  // namespace import
