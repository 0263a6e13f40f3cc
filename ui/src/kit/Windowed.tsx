// Lists and tables of any length. Rows come in blocks, and only the blocks near the view are drawn;
// the others keep their height. Rows may differ in height, but a row that scrolls far away is
// unmounted (unless it has the focus), so state that must last belongs to the screen.

import { type ReactNode, useEffect, useRef, useState } from "react";
import { classes } from "../lib/classes";
import "./Windowed.css";

const BLOCK_ROWS = 50;
const DRAW_AHEAD = "1200px 0px";

interface WindowedProps<Item> {
  items: readonly Item[];
  /** A typical row's height in pixels, for blocks that were never drawn. */
  rowHeight: number;
  /** Draws one row, with a `key`. */
  children(item: Item): ReactNode;
  /** An item that is drawn wherever it lies, so that its row can bring itself into view. */
  pinned?: Item;
  className?: string;
}

/** Looks like `Rows`. Must stand inside an element of the class "scroll", as in a `Page`. */
export function WindowedList<Item>({ className, ...rest }: WindowedProps<Item>) {
  return <div className={classes("rows", className)}>{blocksOf("div", rest)}</div>;
}

interface TableProps<Item> extends WindowedProps<Item> {
  label: string;
  /** Columns without a width share what is left. */
  columns: { title: string; width?: number | string }[];
}

/** As `WindowedList`, for rows that are `<tr>` elements. */
export function WindowedTable<Item>({ label, columns, className, ...rest }: TableProps<Item>) {
  return (
    <table className={classes("table", className)} aria-label={label}>
      <thead>
        <tr>
          {columns.map(({ title, width }) => (
            <th key={title} scope="col" style={{ width }}>
              {title}
            </th>
          ))}
        </tr>
      </thead>
      {blocksOf("tbody", rest)}
    </table>
  );
}

function blocksOf<Item>(tag: "div" | "tbody", { items, ...rest }: WindowedProps<Item>) {
  const blocks = [];
  for (let start = 0; start < items.length; start += BLOCK_ROWS) {
    const rows = items.slice(start, start + BLOCK_ROWS);
    blocks.push(<Block key={start} tag={tag} first={start === 0} items={rows} {...rest} />);
  }
  return blocks;
}

function Block<Item>(props: WindowedProps<Item> & { tag: "div" | "tbody"; first: boolean }) {
  const { tag: Tag, first, items, rowHeight, pinned, children } = props;
  const element = useRef<HTMLDivElement & HTMLTableSectionElement>(null);
  const [drawn, setDrawn] = useState(first);
  const [measuredRowHeight, setMeasuredRowHeight] = useState(rowHeight);
  const count = items.length;

  useEffect(() => {
    const block = element.current;
    if (!block) return;
    const observer = new IntersectionObserver(
      (entries) => {
        const entry = entries.at(-1);
        const wanted = entry?.isIntersecting || block.contains(document.activeElement);
        if (wanted === drawn || !entry) return;
        if (!wanted) setMeasuredRowHeight(entry.boundingClientRect.height / count);
        setDrawn(wanted);
      },
      { root: block.closest(".scroll"), rootMargin: DRAW_AHEAD },
    );
    observer.observe(block);
    return () => observer.disconnect();
  }, [drawn, count]);

  const shown = drawn || (pinned !== undefined && items.includes(pinned));
  const Spacer = Tag === "tbody" ? "tr" : "div";
  return (
    <Tag ref={element} className="windowed-block">
      {shown ? items.map((item) => children(item)) : <Spacer style={{ height: measuredRowHeight * count }} />}
    </Tag>
  );
}
