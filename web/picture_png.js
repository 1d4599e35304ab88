// SPDX-License-Identifier: MIT
// The picture as a PNG file (placed before page.js, in its scope), as
// blob-record --png writes each frame: 320 x 200, 8 bits a pixel indexing
// the DAC's 256 colours, each 6-bit value v widened to (v << 2) | (v >> 4),
// and the VGA's pixel aspect in pHYs. Only the compressed bytes may differ
// from blob-record's; every pixel and colour is the same.

const blobPicturePng = (function () {
  'use strict';

  const kWidth = 320, kHeight = 200, kColours = 256;
  const kPixelsPerUnitX = 6, kPixelsPerUnitY = 5;  // as blob-record's pHYs

  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // One chunk: length, type, data, CRC of type and data.
  function chunk(type, data) {
    const bytes = new Uint8Array(12 + data.length);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) bytes[4 + i] = type.charCodeAt(i);
    bytes.set(data, 8);
    view.setUint32(8 + data.length, crc32(bytes.subarray(4, 8 + data.length)));
    return bytes;
  }

  function bigEndian(...words) {
    const bytes = new Uint8Array(words.length * 4);
    words.forEach((word, i) => new DataView(bytes.buffer).setUint32(4 * i, word));
    return bytes;
  }

  // zlib's stream of `bytes`, as the browser compresses it.
  async function zlibStream(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The PNG of `pixels` (64,000 indices) and `dac` (768 6-bit values), as a Blob.
  async function encode(pixels, dac) {
    const rows = new Uint8Array(kHeight * (kWidth + 1));  // each row after its filter byte, 0: none
    for (let y = 0; y < kHeight; y++) rows.set(pixels.subarray(y * kWidth, (y + 1) * kWidth), y * (kWidth + 1) + 1);
    const palette = new Uint8Array(kColours * 3).map((_, i) => (dac[i] << 2) | (dac[i] >> 4));
    const header = new Uint8Array(13);
    header.set(bigEndian(kWidth, kHeight));
    header.set([8, 3, 0, 0, 0], 8);  // 8 bits, palette, deflate, no filter method beyond PNG's, not interlaced
    const physical = new Uint8Array(9);
    physical.set(bigEndian(kPixelsPerUnitX, kPixelsPerUnitY));  // unit 0: an aspect only
    return new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                     chunk('PLTE', palette), chunk('pHYs', physical), chunk('IDAT', await zlibStream(rows)),
                     chunk('IEND', new Uint8Array(0))], { type: 'image/png' });
  }

  return { encode, available: typeof CompressionStream === 'function' };
})();
