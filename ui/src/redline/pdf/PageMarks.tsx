import { Button } from "../../kit";
import { classes } from "../../lib/classes";
import { Proposal } from "../Proposal";
import type { Change, Decisions } from "../useRevision";
import { type Box, stacked } from "./boxes";
import type { PdfPlace } from "./selection";

const PANEL_WIDTH = 260;
const DELETION = "(delete)";

interface PageMarksProps extends Decisions {
  changes: Change<PdfPlace>[];
  pageWidth: number;
}

/** The changes of one page, laid over it. */
export function PageMarks({ changes, pageWidth, ...decisions }: PageMarksProps) {
  const marks = changes.map((change) => ({ change, under: change.place.boxes.at(-1) as Box }));
  const isKept = ({ change }: (typeof marks)[number]) => change.state === "kept";
  return (
    <>
      {changes.flatMap(({ id, state, place }) =>
        place.boxes.map(({ x, y, width, height }) => (
          <div
            key={`${id} ${y}`}
            className={`pdf-strike ${state}`}
            style={{ left: x, top: y, width, height }}
          />
        )),
      )}
      {marks.filter(isKept).map(({ change, under }) => {
        const left = under.x + under.width;
        return (
          <div key={change.id} className="pdf-kept" style={{ left, top: under.y }}>
            <button type="button" className="pdf-kept-mark" aria-label={`Kept: ${change.text || "delete"}`}>
              ✓
            </button>
            <div
              className={classes("rlnew pdf-note", left + PANEL_WIDTH > pageWidth && "leftward")}
              style={{ maxWidth: PANEL_WIDTH }}
            >
              <Proposal change={change} deletion={DELETION} {...decisions} />
              <Button small onClick={() => decisions.drop(change)}>
                Drop
              </Button>
            </div>
          </div>
        );
      })}
      {stacked(marks.filter((mark) => !isKept(mark))).map(({ change, under, top }) => (
        <div key={change.id} className={`rlnew pdf-note ${change.state}`} style={{ left: under.x, top }}>
          <Proposal change={change} deletion={DELETION} {...decisions} />
        </div>
      ))}
    </>
  );
}
