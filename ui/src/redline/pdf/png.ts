const LONGEST_SIDE = 1600;

/** The PDF library's kinds of raw pixel data. */
const GREY_1_BIT = 1;
const RGB = 2;
const RGBA = 3;

export interface DecodedImage {
  width: number;
  height: number;
  bitmap?: ImageBitmap;
  kind?: number;
  data?: Uint8Array | Uint8ClampedArray;
}

export function rgbaOf({
  width,
  height,
  kind,
  data,
}: DecodedImage): Uint8ClampedArray<ArrayBuffer> | undefined {
  if (!data) return;
  const pixels = new Uint8ClampedArray(width * height * 4).fill(255);
  if (kind === RGBA) {
    pixels.set(data.subarray(0, pixels.length));
  } else if (kind === RGB) {
    for (let byte = 0; byte < width * height * 3; byte++)
      pixels[byte + Math.floor(byte / 3)] = data[byte] ?? 0;
  } else if (kind === GREY_1_BIT) {
    const rowBytes = Math.ceil(width / 8);
    for (let pixel = 0; pixel < width * height; pixel++) {
      const [x, y] = [pixel % width, Math.floor(pixel / width)];
      const white = (data[y * rowBytes + (x >> 3)] ?? 0) & (0x80 >> (x & 7));
      if (!white) pixels.fill(0, pixel * 4, pixel * 4 + 3);
    }
  } else {
    return;
  }
  return pixels;
}

/** As Base64; nothing for an image of an unknown kind. */
export async function pngOf(image: DecodedImage): Promise<string | undefined> {
  const { width, height, bitmap } = image;
  const pixels = bitmap ? undefined : rgbaOf(image);
  const source = bitmap ?? (pixels && (await createImageBitmap(new ImageData(pixels, width, height))));
  if (!source) return;

  const scale = Math.min(1, LONGEST_SIDE / Math.max(width, height));
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(width * scale));
  canvas.height = Math.max(1, Math.round(height * scale));
  canvas.getContext("2d")?.drawImage(source, 0, 0, canvas.width, canvas.height);
  return canvas.toDataURL("image/png").split(",")[1];
}
