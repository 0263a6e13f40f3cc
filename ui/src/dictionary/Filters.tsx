import { X } from "lucide-react";
import { type ReactNode, useMemo, useRef } from "react";
import type { EntityType, EntityView } from "../bridge/records";
import { IconButton, SearchField, Segmented } from "../kit";
import { typeLabel } from "../lib/placeholders";
import { useShortcut } from "../lib/useShortcut";
import { typeCounts } from "./search";

export interface Filter {
  search: string;
  type?: EntityType;
}

interface FiltersProps {
  entries: EntityView[];
  filter: Filter;
  onChange(filter: Filter): void;
  /** Beside the search box. */
  children: ReactNode;
}

export function Filters({ entries, filter, onChange, children }: FiltersProps) {
  const box = useRef<HTMLInputElement>(null);
  const counts = useMemo(() => typeCounts(entries), [entries]);
  useShortcut("f", () => {
    box.current?.focus();
    box.current?.select();
  });

  const choiceOf = (type: EntityType | undefined, count: number) => ({
    value: type,
    label: (
      <>
        {type ? typeLabel(type) : "All"} <span className="note">{count}</span>
      </>
    ),
  });

  return (
    <div className="dictionary-filters stack">
      <div className="cluster">
        <SearchField
          ref={box}
          label="Search the dictionary"
          placeholder="Search names and tokens"
          value={filter.search}
          onChange={(search) => onChange({ ...filter, search })}
        >
          {filter.search && (
            <IconButton
              small
              icon={X}
              label="Clear the search"
              onClick={() => onChange({ ...filter, search: "" })}
            />
          )}
        </SearchField>
        {children}
      </div>
      {counts.length > 1 && (
        <Segmented
          spread
          label="Filter by type"
          choices={[
            choiceOf(undefined, entries.length),
            ...counts.map(([type, count]) => choiceOf(type, count)),
          ]}
          value={filter.type}
          onChange={(type) => onChange({ ...filter, type: type === filter.type ? undefined : type })}
        />
      )}
    </div>
  );
}
