const WIDEST = 760;
const TALLEST = 520;
const SHORTEST_USEFUL = 240;
const SIDE_MARGINS = 40;
const GAP = 8;
/** Kept free at the window's top, for the title bar, and at its bottom. */
const TOP_MARGIN = 72;
const BOTTOM_MARGIN = 16;

export function placeAcross(chat: { left: number; width: number }) {
  const width = Math.min(chat.width - SIDE_MARGINS, WIDEST);
  return { width, left: chat.left + (chat.width - width) / 2 };
}

/** Above the composer if it fits, else below, else on the roomier side, else over the composer. */
export function placeUpright(
  contentHeight: number,
  composer: { top: number; bottom: number },
  windowHeight: number,
) {
  const height = Math.min(contentHeight, TALLEST);
  const roomAbove = composer.top - TOP_MARGIN - GAP;
  const roomBelow = windowHeight - composer.bottom - BOTTOM_MARGIN;
  const above = { bottom: windowHeight - composer.top + GAP, maxHeight: Math.min(roomAbove, TALLEST) };
  const below = { top: composer.bottom + GAP, maxHeight: Math.min(roomBelow, TALLEST) };
  if (height <= roomAbove) return above;
  if (height <= roomBelow) return below;
  if (Math.max(roomAbove, roomBelow) >= SHORTEST_USEFUL) return roomAbove >= roomBelow ? above : below;
  return { top: TOP_MARGIN, maxHeight: Math.min(windowHeight - TOP_MARGIN - BOTTOM_MARGIN, TALLEST) };
}
