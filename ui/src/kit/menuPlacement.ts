const WINDOW_MARGIN = 8;

/** Where a menu starts along one axis: at the pointer, or before it when it would not fit. */
export function menuStart(pointer: number, menuSize: number, windowSize: number): number {
  const fits = pointer + menuSize <= windowSize - WINDOW_MARGIN;
  return fits ? pointer : Math.max(WINDOW_MARGIN, pointer - menuSize);
}
