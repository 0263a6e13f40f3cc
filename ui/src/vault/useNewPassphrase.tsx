import { useState } from "react";
import { SecretField } from "../kit";

export const PASSPHRASES_DIFFER = "The two new passphrases are not the same.";

/** A new passphrase, typed twice. How long it must be is for the core to say. */
export function useNewPassphrase(placeholder = "New passphrase") {
  const [value, setValue] = useState("");
  const [again, setAgain] = useState("");
  return {
    value,
    filled: value !== "" && again !== "",
    differs: value !== again,
    fields: (
      <>
        <SecretField label="New passphrase" placeholder={placeholder} value={value} onChange={setValue} />
        <SecretField label="New passphrase again" value={again} onChange={setAgain} />
      </>
    ),
  };
}
