import type { NameFound } from "../../bridge/records";
import { Select, Tag } from "../../kit";
import type { Piece } from "../../lib/marks";
import { typeLabel } from "../../lib/placeholders";

const MOST_SHOWN = 6;
const SOMEONE_ELSE = { value: "someone-else", label: "Someone else" };

/** `entityId` is null for someone who is not in the dictionary yet. */
type Link = (text: string, name: NameFound, entityId: string | null) => void;

/** Each distinct name of the draft, and the placeholder it will leave as. */
export function DraftNames({ pieces, onLink }: { pieces: Piece<NameFound>[]; onLink: Link }) {
  const names = new Map<string, { text: string; name: NameFound }>();
  for (const { text, mark } of pieces) {
    const key = text.trim().replace(/\s+/g, " ").toLowerCase();
    if (mark && !names.has(key)) names.set(key, { text, name: mark });
  }
  if (names.size === 0) return null;
  return (
    <div className="draft-names cluster">
      <span className="note">What the provider will see</span>
      {[...names].slice(0, MOST_SHOWN).map(([key, named]) => (
        <Name key={key} {...named} onLink={onLink} />
      ))}
      {names.size > MOST_SHOWN && <span className="note">+{names.size - MOST_SHOWN} more</span>}
    </div>
  );
}

function Name({ text, name, onLink }: { text: string; name: NameFound; onLink: Link }) {
  const { token, type, entity_id: entityId, full, candidates = [] } = name;
  const link = (value: string) => onLink(text, name, value === SOMEONE_ELSE.value ? null : value);
  const choices = candidates.map((one) => ({ value: one.entity_id, label: `${one.value} [${one.token}]` }));
  // Without an entry of its own the list would show the first candidate, which then could not be chosen.
  const unchosen = entityId ? [] : [{ value: "", label: `Which ${text}?` }];
  return (
    <span className="draft-name">
      <span className="cut">{text}</span>
      <span className="note">→</span>
      {candidates.length > 1 ? (
        <Select
          small
          label={`Which ${text}?`}
          choices={[...unchosen, ...choices, SOMEONE_ELSE]}
          value={entityId ?? ""}
          onChange={link}
        />
      ) : (
        <Tag tone="token">{token ? `[${token}]` : `new ${typeLabel(type).toLowerCase()}`}</Tag>
      )}
      {full && entityId && (
        <Select
          small
          label={`Who is ${text}?`}
          data-tip="Remembered for this workspace; change it in the Dictionary."
          choices={[{ value: entityId, label: full }, SOMEONE_ELSE]}
          value={entityId}
          onChange={link}
        />
      )}
    </span>
  );
}
