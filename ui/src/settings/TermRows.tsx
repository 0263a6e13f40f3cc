import { useState } from "react";
import type { Settings } from "../bridge/records";
import { Button, Row, TextArea } from "../kit";
import { termsOf } from "../lib/text";

type Terms = Pick<Settings, "global_always_replace" | "global_never_replace">;

interface TermRowsProps {
  saved: Terms;
  /** Resolves with the terms as the core kept them, or with nothing when it refused. */
  onSave(terms: Terms): Promise<Terms | undefined>;
  /** The terms typed differ from those last saved, so what was said of that save no longer holds. */
  onEdit(): void;
}

const textsOf = (terms: Terms) => ({
  always: terms.global_always_replace.join("\n"),
  never: terms.global_never_replace.join("\n"),
});

/** The boxes are filled on mounting and after their own save; no other setting touches them. */
export function TermRows({ saved, onSave, onEdit }: TermRowsProps) {
  const [typed, setTyped] = useState(textsOf(saved));
  const type = (fields: Partial<typeof typed>) => {
    setTyped({ ...typed, ...fields });
    onEdit();
  };
  const terms = { global_always_replace: termsOf(typed.always), global_never_replace: termsOf(typed.never) };
  const [now, before] = [textsOf(terms), textsOf(saved)];
  const changed = now.always !== before.always || now.never !== before.never;

  async function save() {
    const kept = await onSave(terms);
    if (kept) setTyped((latest) => (latest === typed ? textsOf(kept) : latest));
  }

  return (
    <>
      <Row
        label="Always replace, in every workspace"
        detail="Your own name, your firm, a code word. One per line."
      >
        <TextArea
          label="Always replace in every workspace"
          rows={3}
          value={typed.always}
          onChange={(always) => type({ always })}
        />
      </Row>
      <Row
        label="Never replace, in every workspace"
        detail="Public names to send as they are: courts, regulators, products. Adding one is recorded in every workspace's audit log, as a count. One per line."
      >
        <TextArea
          label="Never replace in every workspace"
          rows={3}
          value={typed.never}
          onChange={(never) => type({ never })}
        />
        <div>
          <Button variant="primary" disabled={!changed} onClick={save}>
            Save terms
          </Button>
        </div>
      </Row>
    </>
  );
}
