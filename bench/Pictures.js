// Just enough picture decoding to check a screen frame: 8-bit PNG (what
// Chromium's screenshots are) and 24-bit BMP (the program's picture), both
// into {width, height, rgb(x, y) -> [r, g, b]}.
'use strict';
const zlib = require('zlib');

function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0, height = 0, colorType = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at), type = buffer.toString('latin1', at + 4, at + 8);
    const chunk = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      colorType = chunk[9];
      if (chunk[8] !== 8 || chunk[12] !== 0 || (colorType !== 2 && colorType !== 6))
        throw new Error('only 8-bit RGB or RGBA PNGs without interlacing');
    } else if (type === 'IDAT') {
      data.push(chunk);
    }
    at += 12 + length;
  }
  const channels = colorType === 6 ? 4 : 3, stride = width * channels;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = y * stride, up = row - stride;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[row + i - channels] : 0, b = y > 0 ? pixels[up + i] : 0;
      const c = i >= channels && y > 0 ? pixels[up + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[row + i] = value & 255;
    }
  }
  return {width, height, rgb: (x, y) => {
    const at = y * stride + x * channels;
    return [pixels[at], pixels[at + 1], pixels[at + 2]];
  }};
}

function decodeBmp24(buffer) {
  if (buffer.toString('latin1', 0, 2) !== 'BM' || buffer.readUInt16LE(28) !== 24)
    throw new Error('only 24-bit BMPs');
  const offset = buffer.readUInt32LE(10), width = buffer.readInt32LE(18), height = buffer.readInt32LE(22);
  const rows = Math.abs(height), stride = (width * 3 + 3) & ~3;
  return {width, height: rows, rgb: (x, y) => {
    const at = offset + (height > 0 ? rows - 1 - y : y) * stride + x * 3;
    return [buffer[at + 2], buffer[at + 1], buffer[at]];
  }};
}

module.exports = {decodePng, decodeBmp24};
