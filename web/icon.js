// The app's icon, drawn as a PNG of any size: a terminal's prompt, "›_", in
// white on the page's blue. A maskable one fills the whole square (the
// system cuts its own shape); the plain one has rounded corners. The prompt
// stands inside the middle 80 %, the part that every mask keeps.
'use strict';
const zlib = require('zlib');

const blue = [0x0b, 0x57, 0xa4];
const white = [0xff, 0xff, 0xff];

// How much of the pixel whose centre is d inside an edge is covered.
const cover = (d) => Math.min(1, Math.max(0, d + 0.5));

function distanceToSegment(x, y, [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.min(1, Math.max(0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - ax - t * dx, y - ay - t * dy);
}

// The prompt: a chevron and an underscore, as strokes of round ends.
const strokes = [
  [[0.3, 0.32], [0.47, 0.5]],
  [[0.47, 0.5], [0.3, 0.68]],
  [[0.54, 0.68], [0.72, 0.68]],
];

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, sum]);
}

// A PNG of size x size pixels, RGBA, the same bytes every time.
module.exports = function icon(size, { maskable = false } = {}) {
  const radius = maskable ? 0 : 0.18 * size;
  const width = 0.085 * size;
  const rows = [];
  for (let y = 0; y < size; y++) {
    const row = Buffer.alloc(1 + 4 * size); // filter 0, then the pixels
    for (let x = 0; x < size; x++) {
      const px = x + 0.5;
      const py = y + 0.5;
      // Inside the rounded square: the distance from the nearest edge.
      const cx = Math.max(radius - px, px - (size - radius), 0);
      const cy = Math.max(radius - py, py - (size - radius), 0);
      const inside = radius > 0 && cx > 0 && cy > 0 ? radius - Math.hypot(cx, cy) : Math.min(px, py, size - px, size - py);
      const alpha = cover(inside);
      let ink = 0;
      for (const [a, b] of strokes) {
        const d = distanceToSegment(px / size, py / size, a, b) * size;
        ink = Math.max(ink, cover(width / 2 - d));
      }
      const at = 1 + 4 * x;
      for (let c = 0; c < 3; c++) row[at + c] = Math.round(blue[c] + (white[c] - blue[c]) * ink);
      row[at + 3] = Math.round(255 * alpha);
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits a channel, RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
};
