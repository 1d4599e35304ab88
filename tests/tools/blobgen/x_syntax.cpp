// SPDX-License-Identifier: MIT
#include "tests/tools/blobgen/x_syntax.h"

#include <cctype>
#include <cstdlib>

namespace blobgen_test {
namespace {

// Tokens: names, numbers and the one-character symbols { } ; ,
class Tokens {
 public:
  explicit Tokens(const std::string& text) : text_(text) {}

  // Returns "" only at the end of the text, since every other token has at least one character.
  // "-1.0;," reads as "-1.0", ";" and ",".
  std::string next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ >= text_.size()) return "";
    size_t start = pos_;
    char c = text_[pos_];
    if (c == '{' || c == '}' || c == ';' || c == ',') return std::string(1, text_[pos_++]);
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' ||
                                   text_[pos_] == '-' || text_[pos_] == '.'))
      ++pos_;
    // Without this step such a token would be "", which stands for the end of the text, and
    // expect("") would accept it.
    if (pos_ == start) ++pos_;  // an unexpected character is a token of its own
    return text_.substr(start, pos_ - start);
  }
  size_t offset() const { return pos_; }

 private:
  // A reference, so the string must outlive the reader; parse_x_mesh keeps it in its local `body`.
  const std::string& text_;
  size_t pos_ = 0;
};

struct Parser {
  Tokens tokens;
  std::string error;

  // Keeps the first message, so a broader one added behind a failed expect() does not hide the
  // cause. The false it returns lets a check end in `|| fail(...)`.
  bool fail(const std::string& what) {
    if (error.empty()) error = what + " near byte " + std::to_string(tokens.offset());
    return false;
  }
  // The token is used up even when it does not match, so there is no going back after a failure.
  // expect("") asks for the end of the text.
  bool expect(const std::string& wanted) {
    std::string got = tokens.next();
    return got == wanted || fail("expected '" + wanted + "', found '" + got + "'");
  }
  bool integer(int64_t& value) {
    std::string t = tokens.next();
    char* end = nullptr;
    value = std::strtoll(t.c_str(), &end, 10);
    // An empty token also leaves `end` at the terminator, hence its own check; "12x" stops at the
    // x and is refused.
    return (!t.empty() && *end == '\0' && t.find('.') == std::string::npos) || fail("bad integer '" + t + "'");
  }
  bool real(double& value) {
    std::string t = tokens.next();
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    return (!t.empty() && *end == '\0') || fail("bad number '" + t + "'");
  }
  // After element i of `count`: "," between elements, ";" closing the array.
  bool array_separator(size_t i, size_t count) { return expect(i + 1 < count ? "," : ";"); }

  // DWORD count; array Vector v[count];
  bool vectors(std::vector<std::array<double, 3>>& out) {
    int64_t count;
    if (!integer(count) || !expect(";")) return false;
    if (count < 1) return fail("empty vector array");
    // Each number closes with its own ";" before the separator: "1;2;3;," in the middle, "1;2;3;;"
    // at the end. Nothing is reserved from `count`, so one set too high fails at a separator, not
    // in a huge allocation.
    for (size_t i = 0; i < size_t(count); ++i) {
      std::array<double, 3> v;
      for (double& x : v)
        if (!real(x) || !expect(";")) return false;
      if (!array_separator(i, size_t(count))) return false;
      out.push_back(v);
    }
    return true;
  }
  // DWORD count; array MeshFace f[count]; with MeshFace { DWORD n; array DWORD i[n]; }
  bool faces(std::vector<std::array<int64_t, 3>>& out) {
    int64_t count;
    if (!integer(count) || !expect(";")) return false;
    if (count < 1) return fail("empty face array");
    for (size_t i = 0; i < size_t(count); ++i) {
      int64_t corners;
      std::array<int64_t, 3> f;
      if (!integer(corners) || !expect(";")) return false;
      if (corners != 3) return fail("face with " + std::to_string(corners) + " corners");
      if (!integer(f[0]) || !expect(",") || !integer(f[1]) || !expect(",") || !integer(f[2]) || !expect(";"))
        return false;
      if (!array_separator(i, size_t(count))) return false;
      out.push_back(f);
    }
    return true;
  }
};

}  // namespace

// The lists are appended to, so `mesh` must come in empty; after a failure it may hold part of the
// file.
std::string parse_x_mesh(const std::string& text, XMesh& mesh) {
  const std::string signature = "xof 0303txt 0032\n";
  if (text.compare(0, signature.size(), signature) != 0) return "no 'xof 0303txt 0032' signature line";
  std::string body = text.substr(signature.size());
  Parser p{Tokens(body), ""};
  int64_t major, minor, flags;
  bool ok = p.expect("Header") && p.expect("{") && p.integer(major) && p.expect(";") && p.integer(minor) &&
            p.expect(";") && p.integer(flags) && p.expect(";") && p.expect("}") && p.expect("Mesh");
  if (ok) {
    std::string name = p.tokens.next();  // optional name of the Mesh
    // "{" at once means no name. If a name lacks its "{", expect() has already set the message and
    // the fail() after it changes nothing.
    ok = name == "{" || (std::isalpha(static_cast<unsigned char>(name[0])) && p.expect("{")) ||
         p.fail("bad Mesh name '" + name + "'");
  }
  ok = ok && p.vectors(mesh.positions) && p.faces(mesh.faces) && p.expect("MeshNormals") && p.expect("{") &&
       p.vectors(mesh.normals) && p.faces(mesh.normal_faces) && p.expect("}") && p.expect("}") && p.expect("");
  if (!ok) return p.error;
  for (const auto* list : {&mesh.faces, &mesh.normal_faces}) {
    // Faces index the positions and face-to-normal entries the normals; with 24 positions a face
    // may use 0 to 23.
    size_t limit = list == &mesh.faces ? mesh.positions.size() : mesh.normals.size();
    for (const auto& f : *list)
      for (int64_t index : f)
        if (index < 0 || size_t(index) >= limit) return "index " + std::to_string(index) + " out of range";
  }
  if (mesh.normal_faces.size() != mesh.faces.size()) return "face-to-normal list differs in length from faces";
  return "";
}

}  // namespace blobgen_test
