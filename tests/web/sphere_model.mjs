// SPDX-License-Identifier: MIT
// A unit sphere as OBJ text: (n + 1)² vertices, 2n² triangles (n = 224 gives
// 100,352), for the page's import tests and benchmarks.
export function sphereObj(n = 224) {
  const lines = [];
  for (let i = 0; i <= n; i++) {
    for (let j = 0; j <= n; j++) {
      const u = (i / n) * Math.PI, v = (j / n) * 2 * Math.PI;
      lines.push(`v ${(Math.sin(u) * Math.cos(v)).toFixed(6)} ${(Math.sin(u) * Math.sin(v)).toFixed(6)} ${Math.cos(u).toFixed(6)}`);
    }
  }
  for (let i = 0; i < n; i++) {
    for (let j = 0; j < n; j++) {
      const a = i * (n + 1) + j + 1, b = a + 1, c = a + n + 1, d = c + 1;
      lines.push(`f ${a} ${c} ${d}`, `f ${a} ${d} ${b}`);
    }
  }
  return lines.join('\n') + '\n';
}
