// SPDX-License-Identifier: MIT
// Where blob says the installed stock mesh is: beside the executable's bin/
// folder as the install lays it out, whatever the prefix.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/stock_mesh_hint.h"

namespace {

namespace fs = std::filesystem;

TEST(StockMeshHint, FoundFromTheExecutablesFolder) {
  const fs::path prefix = fs::absolute("stock-mesh-prefix");
  fs::remove_all(prefix);
  const fs::path executable = prefix / "bin" / "blob";
  fs::create_directories(executable.parent_path());
  std::ofstream(executable) << "";
  EXPECT_EQ(host::installed_stock_mesh(executable), "") << "not installed yet";

  const fs::path stock = fs::weakly_canonical(executable.parent_path() / BLOB_STOCK_MESH_FROM_BIN);
  fs::create_directories(stock.parent_path());
  std::ofstream(stock) << "xof";
  EXPECT_EQ(host::installed_stock_mesh(executable), stock.string());
  EXPECT_EQ(host::installed_stock_mesh(""), "");

  fs::remove(stock);
  fs::create_directories(stock);  // a folder of that name is no mesh
  EXPECT_EQ(host::installed_stock_mesh(executable), "");
  fs::remove_all(prefix);
}

TEST(StockMeshHint, OneLineNamingTheMesh) {
  const std::string line = host::stock_mesh_hint("/opt/b/share/blob/blob.x");
  EXPECT_EQ(line,
            "The stock mesh is installed as /opt/b/share/blob/blob.x: copy it here, or run blob "
            "/opt/b/share/blob/blob.x\n");
}

}  // namespace
