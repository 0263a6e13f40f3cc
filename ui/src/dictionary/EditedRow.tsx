import type { KeyboardEvent } from "react";
import { Button, TextField } from "../kit";
import { capitalised } from "../lib/text";
import { TokenTag } from "./EntryRow";
import { type Edit, namePartsOf } from "./entries";

const NAME_PART_WIDTHS = [
  ["title", 56],
  ["first", 110],
  ["middle", 80],
  ["last", 130],
] as const;

interface EditedRowProps {
  edit: Edit;
  /** Undefined gives the edit up. */
  onChange(edit: Edit | undefined): void;
  onSave(): void;
}

export function EditedRow({ edit, onChange, onSave }: EditedRowProps) {
  const { entry } = edit;
  const parts = namePartsOf(edit);

  function onKeyDown(event: KeyboardEvent) {
    if (event.nativeEvent.isComposing) return;
    if (event.key === "Enter") onSave();
    if (event.key === "Escape") onChange(undefined);
  }

  return (
    <tr>
      <td colSpan={4}>
        <div className="entry-edit stack">
          <div className="entry-edit-value">
            <TextField
              autoFocus
              label={`Value for ${entry.token}`}
              value={edit.value}
              onChange={(value) => onChange({ ...edit, value })}
              onKeyDown={onKeyDown}
            />
            <TokenTag token={entry.token} />
          </div>
          <TextField
            label={`Description for ${entry.token}`}
            placeholder="What it is, for the model: e.g. UK vet group"
            value={edit.description}
            onChange={(description) => onChange({ ...edit, description })}
            onKeyDown={onKeyDown}
          />
          <p className="note">Sent with the token, never the name. Leave out anything that identifies.</p>
          {entry.type === "PERSON" && (
            <>
              <div className="cluster">
                {NAME_PART_WIDTHS.map(([part, width]) => (
                  <TextField
                    key={part}
                    label={`${capitalised(part)} name for ${entry.token}`}
                    placeholder={capitalised(part)}
                    style={{ width }}
                    value={parts[part] ?? ""}
                    onChange={(text) => onChange({ ...edit, name: { ...parts, [part]: text } })}
                    onKeyDown={onKeyDown}
                  />
                ))}
              </div>
              {entry.name?.sure === false && !edit.name ? (
                <p className="note warning">
                  This name does not follow the usual pattern, so only its exact words are matched. Check the
                  first and last name.
                </p>
              ) : (
                <p className="note">Used to match short forms: “Ms Natarajan”, “P. Natarajan”.</p>
              )}
            </>
          )}
        </div>
      </td>
      <td>
        <Button small variant="primary" onClick={onSave}>
          Save
        </Button>
      </td>
    </tr>
  );
}
