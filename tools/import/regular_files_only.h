// SPDX-License-Identifier: MIT
#pragma once
// Assimp's file system for a model read here: the files a model names (an
// OBJ's materials, a glTF's buffers) are opened only where they are regular
// files, as a pipe or a device would stall the read or feed it for ever.

#include <assimp/DefaultIOSystem.h>

namespace import {

class RegularFilesOnly : public Assimp::DefaultIOSystem {
 public:
  bool Exists(const char* path) const override;
  Assimp::IOStream* Open(const char* path, const char* mode) override;
};

}  // namespace import
