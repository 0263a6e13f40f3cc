// Form controls. Each takes a `label` as its accessible name, and reports the value, not the event.

import { ChevronDown, Search } from "lucide-react";
import type { ComponentProps, ReactNode } from "react";
import { classes } from "../lib/classes";
import type { Choice } from "./Choices";
import "./Fields.css";

type Control<Tag extends "input" | "textarea" | "select", Value> = Omit<
  ComponentProps<Tag>,
  "value" | "onChange"
> & {
  label: string;
  value: Value;
  onChange(value: Value): void;
};

export function TextField({ label, onChange, className, ...rest }: Control<"input", string>) {
  return (
    <input
      className={classes("field", className)}
      aria-label={label}
      autoComplete="off"
      spellCheck={false}
      onChange={(event) => onChange(event.target.value)}
      {...rest}
    />
  );
}

/** For passphrases and keys. The label doubles as the placeholder unless one is given. */
export function SecretField(props: Control<"input", string>) {
  return <TextField type="password" placeholder={props.label} {...props} />;
}

/** Escape empties it. Its children stand at its right end. */
export function SearchField({ className, children, ...rest }: Control<"input", string>) {
  return (
    <div className={classes("search-field", className)}>
      <Search />
      <TextField onKeyDown={(event) => event.key === "Escape" && rest.onChange("")} {...rest} />
      <span className="search-field-end">{children}</span>
    </div>
  );
}

export function TextArea({ label, onChange, className, ...rest }: Control<"textarea", string>) {
  return (
    <textarea
      className={classes("field", className)}
      aria-label={label}
      spellCheck={false}
      onChange={(event) => onChange(event.target.value)}
      {...rest}
    />
  );
}

type SelectProps<Value> = Control<"select", Value> & { choices: readonly Choice<Value>[]; small?: boolean };

export function Select<Value extends string | number>(props: SelectProps<Value>) {
  const { label, choices, onChange, small, className, ...rest } = props;
  return (
    <span className={classes("select", small && "select-small", className)}>
      <select
        className="field cut"
        aria-label={label}
        onChange={(event) => {
          const choice = choices[event.target.selectedIndex];
          if (choice) onChange(choice.value);
        }}
        {...rest}
      >
        {choices.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.label}
          </option>
        ))}
      </select>
      <ChevronDown />
    </span>
  );
}

interface CheckboxProps extends Omit<ComponentProps<"input">, "onChange"> {
  checked: boolean;
  onChange(checked: boolean): void;
  /** A second, quieter line. */
  hint?: ReactNode;
}

/** Labelled by its children. With `type="radio"` and a `name`, it is one of a group. */
export function Checkbox({ onChange, hint, children, ...rest }: CheckboxProps) {
  return (
    <label className="checkbox">
      <input type="checkbox" onChange={(event) => onChange(event.target.checked)} {...rest} />
      <span>
        {children}
        {hint && <span className="note">{hint}</span>}
      </span>
    </label>
  );
}

/** A stack of controls that Enter submits, provided its submit button is enabled. */
/** A form whose failure is shown in it clears that failure in `onChange`, which any edit of a field fires. */
export function Form({
  onSubmit,
  className,
  ...rest
}: Omit<ComponentProps<"form">, "onSubmit"> & { onSubmit(): void }) {
  return (
    <form
      className={classes("stack", className)}
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
      {...rest}
    />
  );
}
