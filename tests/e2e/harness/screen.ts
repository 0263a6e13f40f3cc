// Pictures of a desktop's screen. WebDriver can take them too, but now and then it never answers.

import { readFileSync } from "node:fs";
import { crc32, deflateSync } from "node:zlib";
import { type Desktop, SCREEN } from "./desktop";

const PNG_SIGNATURE = Buffer.from("\x89PNG\r\n\x1a\n", "latin1");
const EIGHT_BIT_RGB = [8, 2, 0, 0, 0];
/** Blue, green, red and one unused. */
const SCREEN_BYTES_PER_PIXEL = 4;

function uint32(value: number): Buffer {
  const bytes = Buffer.alloc(4);
  bytes.writeUInt32BE(value);
  return bytes;
}

function chunk(type: string, data: Buffer): Buffer {
  const typed = Buffer.concat([Buffer.from(type), data]);
  return Buffer.concat([uint32(data.length), typed, uint32(crc32(typed))]);
}

/** The top left corner of the screen, where the window stands, as a PNG file. */
export function captureScreen(desktop: Desktop, width: number, height: number): Buffer {
  const pixels = readFileSync(desktop.framebuffer).subarray(
    -SCREEN.width * SCREEN.height * SCREEN_BYTES_PER_PIXEL,
  );
  // Each row begins with a zero, for "not filtered".
  const rowSize = 1 + width * 3;
  const rows = Buffer.alloc(rowSize * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const colour = pixels.readUIntLE((y * SCREEN.width + x) * SCREEN_BYTES_PER_PIXEL, 3);
      rows.writeUIntBE(colour, y * rowSize + 1 + x * 3, 3);
    }
  }
  return Buffer.concat([
    PNG_SIGNATURE,
    chunk("IHDR", Buffer.concat([uint32(width), uint32(height), Buffer.from(EIGHT_BIT_RGB)])),
    chunk("IDAT", deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}
