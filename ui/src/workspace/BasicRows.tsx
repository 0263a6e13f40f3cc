// What is asked of every workspace, new or not.

import { Folder } from "lucide-react";
import { Button, Checkbox, Row, Segmented, TextField } from "../kit";
import { CATEGORIES, holds, PRESETS, presetOf, withCategory, withPreset } from "./categories";
import { COLOURS, type DraftProps } from "./draft";
import type { FolderChoice } from "./useFolderChoice";

const LONGEST_NAME = 80;

const SWATCHES = COLOURS.map((colour) => ({
  value: colour as string,
  label: <span role="img" aria-label={`Colour ${colour}`} style={{ color: colour }} />,
}));

export function IdentityRows({ draft, change, fixedName }: DraftProps & { fixedName: boolean }) {
  return (
    <>
      <Row
        label="Name"
        control={
          <TextField
            className="workspace-name"
            label="Name"
            placeholder="Client A"
            autoFocus={!draft.name}
            maxLength={LONGEST_NAME}
            readOnly={fixedName}
            value={draft.name}
            onChange={(name) => change({ name })}
          />
        }
      />
      <Row
        label="Colour"
        detail="Shown beside the name, so you can tell at a glance where you are."
        control={
          <Segmented
            radio
            spread
            className="workspace-swatches"
            label="Colour"
            choices={SWATCHES}
            value={draft.colour}
            onChange={(colour) => change({ colour })}
          />
        }
      />
    </>
  );
}

export function PurposeRow({ draft, change }: DraftProps) {
  const label = "What is this workspace for?";
  function tick(id: string, replaced: boolean) {
    const categories = withCategory(draft.categories, id, replaced);
    change({ categories, preset: presetOf(categories) });
  }

  return (
    <Row
      label={label}
      detail="Sets which kinds of value are replaced before anything is sent. Switch any of them below. Amounts and times are always sent as written."
    >
      <div className="workspace-options" role="radiogroup" aria-label={label}>
        {PRESETS.map((preset) => (
          <Checkbox
            key={preset.name}
            type="radio"
            name="preset"
            hint={preset.description}
            checked={draft.preset === preset}
            onChange={() => change({ preset, categories: withPreset(draft.categories, preset) })}
          >
            {preset.name}
          </Checkbox>
        ))}
      </div>
      <div className="workspace-categories" role="group" aria-label="Replaced in this workspace">
        {CATEGORIES.map(({ id, label }) => (
          <Checkbox
            key={id}
            checked={holds(draft.categories, id)}
            onChange={(replaced) => tick(id, replaced)}
          >
            {label}
          </Checkbox>
        ))}
      </div>
    </Row>
  );
}

const KEEPING = [
  {
    keep_copies: true,
    label: "Keep an encrypted copy in the vault",
    hint: "Works even if the folder moves or the drive is unplugged. Uses about as much space as the folder.",
  },
  {
    keep_copies: false,
    label: "Leave the originals in the folder",
    hint: "Saves space: only the text and the search index are kept. The folder must be there to read a file again.",
  },
];

interface FolderRowProps {
  choice: FolderChoice;
  change(fields: Partial<FolderChoice>): void;
  onPick(): void;
}

export function FolderRow({ choice, change, onPick }: FolderRowProps) {
  const { path } = choice;
  return (
    <Row
      label="Documents folder"
      detail="Optional. Every document in it is read on this computer, so it is ready to find and to chat about. The folder itself is never changed. New and changed files are picked up each time you unlock."
    >
      <div className="workspace-folder">
        <Folder />
        <span className={path ? "cut" : "muted"} data-tip={path ?? undefined}>
          {path ?? "No folder"}
        </span>
        {path && (
          <Button small variant="quiet" onClick={() => change({ path: null })}>
            Clear
          </Button>
        )}
        <Button small onClick={onPick}>
          {path ? "Change" : "Choose…"}
        </Button>
      </div>
      {path && (
        <div className="workspace-options" role="radiogroup" aria-label="Where the documents are kept">
          {KEEPING.map(({ keep_copies, label, hint }) => (
            <Checkbox
              key={label}
              type="radio"
              name="keeping"
              hint={hint}
              checked={choice.keep_copies === keep_copies}
              onChange={() => change({ keep_copies })}
            >
              {label}
            </Checkbox>
          ))}
        </div>
      )}
    </Row>
  );
}
