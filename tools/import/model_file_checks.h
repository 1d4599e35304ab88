// SPDX-License-Identifier: MIT
#pragma once
// Cheap checks of a model file before Assimp reads it, where the format
// allows them: what a header declares against what the file holds, so that
// a file whose header lies or that was cut short is refused in plain words
// and not read into runaway memory, an endless loop or a made-up mesh.
//   PLY: a header that ends (end_header), element counts the rest of the
//        file can hold, and in ASCII a line for each element;
//   OFF: a line for each vertex and face its counts declare;
//   ASCII STL: every facet whole (three vertices, endfacet) and endsolid;
//   glTF (JSON or GLB): JSON nested no deeper than kMaxJsonDepth.
// And which format a file's content seems to be, to say so when its name
// says another.

#include <cstdint>
#include <string>
#include <string_view>

namespace import {

// JSON nesting deeper than this is refused; glTF's own is a few levels.
constexpr int kMaxJsonDepth = 512;

// A PLY header longer than this never ends.
constexpr int64_t kMaxPlyHeaderBytes = int64_t(1) << 20;

// The formats these checks tell apart.
enum class ModelFormat { unknown, obj, stl, ply, off, gltf, glb, collada, max3ds, fbx, x };

// "PLY", "OBJ", ...; "" for unknown.
const char* format_name(ModelFormat format);

// The format that `path`'s extension names, in either case.
ModelFormat format_named_by(const std::string& path);

// The format `content` (a file's first bytes) seems to be, or unknown.
ModelFormat format_of_content(std::string_view content);

// True when the file at `path` passes the checks that apply to it (or none
// does); else false with the reason in `error`, one line.
bool check_model_file(const std::string& path, std::string& error);

// The same for a file's whole content, named as a file in the format
// `named` would be (unknown: no name says the format).
bool check_model_content(std::string_view content, ModelFormat named, std::string& error);

}  // namespace import
