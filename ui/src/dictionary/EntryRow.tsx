import { X } from "lucide-react";
import type { EntityView } from "../bridge/records";
import { Button, Marked, Tag } from "../kit";
import { classes } from "../lib/classes";
import { kindOfToken, typeLabel } from "../lib/placeholders";
import { otherNames, usageOf } from "./entries";
import { markTerms } from "./search";

interface EntryRowProps {
  entry: EntityView;
  terms: string[];
  onEdit(): void;
  onDelete(): void;
  onSplit(name: string): void;
}

export function EntryRow({ entry, terms, onEdit, onDelete, onSplit }: EntryRowProps) {
  const { token, type, canonical_value, hint, retired_at } = entry;
  return (
    <tr className={classes(retired_at && "entry-retired")}>
      <td>
        <p className="entry-value">
          <Marked pieces={markTerms(canonical_value, terms)} />
        </p>
        <OtherNames entry={entry} onSplit={onSplit} />
        {hint && (
          <p
            className="note"
            data-tip="Sent to the model beside the token, so it knows what kind of thing this is"
          >
            Told to the model: <i>{hint}</i>
          </p>
        )}
      </td>
      <td>
        <TokenTag token={token} />
      </td>
      <td>
        {typeLabel(type)} {retired_at && <Tag>retired</Tag>}
      </td>
      <td>{usageOf(entry)}</td>
      <td>
        {!retired_at && (
          <>
            <Button variant="link" aria-label={`Edit ${token}`} onClick={onEdit}>
              Edit
            </Button>
            <Button variant="link" danger aria-label={`Delete ${token}`} onClick={onDelete}>
              Delete
            </Button>
          </>
        )}
      </td>
    </tr>
  );
}

export function TokenTag({ token }: { token: string }) {
  return <Tag className={`ty-${kindOfToken(token).typeClass}`}>{token}</Tag>;
}

function OtherNames({ entry, onSplit }: Pick<EntryRowProps, "entry" | "onSplit">) {
  const names = otherNames(entry);
  if (names.length === 0) return null;
  const objection = entry.type === "PERSON" ? "Not the same person" : "Not the same";
  return (
    <p className="note" role="group" aria-label={`Other names for ${entry.token}`}>
      {names.map((name, index) => (
        <span key={name}>
          {index === 0 ? "also " : ", "}
          {name}
          {!entry.retired_at && (
            <button
              type="button"
              className="entry-split"
              aria-label={`${objection}: ${name}`}
              data-tip={`${objection}: give "${name}" its own placeholder`}
              onClick={() => onSplit(name)}
            >
              <X />
            </button>
          )}
        </span>
      ))}
    </p>
  );
}
