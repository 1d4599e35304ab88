#!/bin/sh
# SPDX-License-Identifier: MIT
# make_meshes.sh BLOBGEN DIR: meshes the DOS build has never been tuned on,
# each DIR/NAME.x: two seeded blobs from blobgen, a soup of random triangles
# with random normals, and a tall band of triangles that runs off the top and
# the bottom of the screen.
set -eu
blobgen=$1 dir=$2
mkdir -p "$dir"
"$blobgen" --frequency 10 --seed 7 --output "$dir/blob-seed-7.x"
"$blobgen" --frequency 30 --seed 12345 --output "$dir/blob-seed-12345.x"

# write_mesh FILE: vertex lines "x y z nx ny nz" and face lines "f a b c" on
# standard input, in the reader's layout.
write_mesh() {
  awk '
    BEGIN { nv = 0; nf = 0 }
    $1 == "f" { face[nf++] = $2 "," $3 "," $4; next }
    { pos[nv] = $1 ";" $2 ";" $3; nor[nv] = $4 ";" $5 ";" $6; nv++ }
    END {
      print "xof 0303txt 0032"; print ""; print "Header {"; print " 1;"; print " 0;"; print " 1;"; print "}"; print ""
      print "Mesh {"
      print nv ";"
      for (i = 0; i < nv; i++) print pos[i] ";" (i < nv - 1 ? "," : ";")
      print nf ";"
      for (i = 0; i < nf; i++) print "3;" face[i] ";" (i < nf - 1 ? "," : ";")
      print "MeshNormals {"
      print nv ";"
      for (i = 0; i < nv; i++) print nor[i] ";" (i < nv - 1 ? "," : ";")
      print "}"; print "}"
    }' >"$1"
}

# Random triangles inside the unit cube, normals of random direction and length.
awk 'BEGIN {
  srand(2024)
  for (t = 0; t < 400; t++) {
    for (k = 0; k < 3; k++) {
      printf "%.6f %.6f %.6f %.6f %.6f %.6f\n", rand() - 0.5, rand() - 0.5, rand() - 0.5,
             2 * rand() - 1, 2 * rand() - 1, 2 * rand() - 1
    }
    print "f", 3 * t, 3 * t + 1, 3 * t + 2
  }
}' | write_mesh "$dir/triangle-soup.x"

# A twisted band from y = -1.6 to 1.6: rows far above row 0 and below 199.
awk 'BEGIN {
  n = 60
  for (i = 0; i <= n; i++) {
    y = -1.6 + 3.2 * i / n; a = 3 * i / n
    printf "%.6f %.6f %.6f %.6f %.6f %.6f\n", -0.5 * cos(a), y, -0.5 * sin(a), 0.8 * sin(a), 0.3, -0.8 * cos(a)
    printf "%.6f %.6f %.6f %.6f %.6f %.6f\n", 0.5 * cos(a), y, 0.5 * sin(a), -0.8 * sin(a), -0.3, 0.8 * cos(a)
  }
  for (i = 0; i < n; i++) {
    print "f", 2 * i, 2 * i + 1, 2 * i + 2
    print "f", 2 * i + 1, 2 * i + 3, 2 * i + 2
    print "f", 2 * i, 2 * i + 2, 2 * i + 1
    print "f", 2 * i + 1, 2 * i + 2, 2 * i + 3
  }
}' | write_mesh "$dir/off-top-and-bottom.x"
