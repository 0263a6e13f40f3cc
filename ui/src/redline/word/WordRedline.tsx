import { core } from "../../bridge/commands";
import type { ParagraphRange } from "../../bridge/records";
import { Button } from "../../kit";
import { counted, fileName } from "../../lib/text";
import { RevisionFrame } from "../RevisionFrame";
import { type RedlineProps, useRevision } from "../useRevision";
import { rangeOf } from "./selection";
import { WordBlocks } from "./WordBlocks";

export function WordRedline(props: RedlineProps) {
  const { document, opened, model } = props;
  const revision = useRevision<ParagraphRange>({
    placeOf: (selected) =>
      rangeOf(selected) ?? "Highlight text within one paragraph, not across paragraphs or new wording.",
    overlap: (a, b) => a.paragraph === b.paragraph && a.start < b.end && a.end > b.start,
    suggest: (range, instruction) => core.redlineSuggest({ ...document, ...range, instruction, ...model }),
  });

  async function save() {
    const edits = revision.kept.map(({ place, text }) => ({ ...place, text }));
    const { path } = await core.redlineSave({ ...document, version: opened.version, edits });
    return (
      path &&
      `Saved to ${fileName(path)}, with ${counted(edits.length, "tracked change")}. The original is unchanged.`
    );
  }

  return (
    <RevisionFrame
      {...props}
      revision={revision}
      invitation="Highlight text to change it."
      formats="Word"
      saveButtons={
        <Button
          small
          variant="primary"
          disabled={revision.kept.length === 0}
          busy={revision.saving}
          onClick={() => revision.save(save)}
        >
          {revision.saving ? "Saving…" : "Save as Word…"}
        </Button>
      }
    >
      <section className="redline-area scroll" aria-label="The document" {...revision.areaListeners}>
        <article className="redline-sheet">
          <WordBlocks blocks={opened.blocks} changes={revision.changes} {...revision.decisions} />
        </article>
      </section>
    </RevisionFrame>
  );
}
