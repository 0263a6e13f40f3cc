/** In CSS pixels, from the top left corner of the drawn page. */
export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Beside the median height. Taller rectangles are the layer's own blocks, not text. */
const TALLEST = 2.5;
const NOTE_GAP = 4;
const NOTE_HEIGHT = 34;

const middleOf = (box: Box) => box.y + box.height / 2;

function union(a: Box, b: Box): Box {
  const [x, y] = [Math.min(a.x, b.x), Math.min(a.y, b.y)];
  return {
    x,
    y,
    width: Math.max(a.x + a.width, b.x + b.width) - x,
    height: Math.max(a.y + a.height, b.y + b.height) - y,
  };
}

/** One box for each line that a selection's rectangles lie on. */
export function lineBoxes(rectangles: Box[]): Box[] {
  const visible = rectangles.filter(({ width, height }) => width > 1 && height > 1);
  const median =
    visible.map(({ height }) => height).sort((a, b) => a - b)[Math.floor(visible.length / 2)] ?? 0;
  const lines: Box[] = [];
  for (const box of visible
    .filter(({ height }) => height <= TALLEST * median)
    .sort((a, b) => a.y - b.y || a.x - b.x)) {
    const line = lines.find((each) => Math.abs(middleOf(each) - middleOf(box)) <= median / 2);
    if (line) Object.assign(line, union(line, box));
    else lines.push({ ...box });
  }
  return lines;
}

/** Each note goes under its box, or lower where it would cover the one before. */
export function stacked<Note extends { under: Box }>(notes: Note[]): (Note & { top: number })[] {
  let free = -Infinity;
  return notes
    .map((note) => ({ ...note, top: note.under.y + note.under.height + NOTE_GAP }))
    .sort((a, b) => a.top - b.top)
    .map((note) => {
      const top = Math.max(note.top, free);
      free = top + NOTE_HEIGHT;
      return { ...note, top };
    });
}
