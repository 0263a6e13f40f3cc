import { useState } from "react";
import { core } from "../bridge/commands";
import type { HouseStyle } from "../bridge/records";
import { Button, Row } from "../kit";
import type { Action } from "../lib/useAction";
import { useReply } from "../lib/useReply";
import { describeHouseStyle } from "./wording";

const readHouseStyle = () => core.houseStyleGet().catch(() => null);

function explanation(style: HouseStyle | null | undefined): string {
  if (style === undefined) return "Checking…";
  if (style) return `${style.name}: ${describeHouseStyle(style)} Every Word file you save takes it on.`;
  return "A Word file with your letterhead, logo, fonts and styles. Every Word file you save takes it on; it stays on this computer.";
}

/** `run` shows a failure in the screen's banner. */
export function HouseStyleRow({ run }: Pick<Action, "run">) {
  const { value: style, update } = useReply(readHouseStyle);
  const [busy, setBusy] = useState(false);

  async function replaceWith(next: () => Promise<HouseStyle | null>) {
    setBusy(true);
    await run(() => next().then((replacement) => update(() => replacement)));
    setBusy(false);
  }

  const choose = () => replaceWith(async () => (await core.houseStyleChoose()) ?? style ?? null);
  const control = (
    <>
      <Button disabled={style === undefined || busy} onClick={choose}>
        {style ? "Choose another…" : "Choose a Word file…"}
      </Button>
      {style && (
        <Button danger disabled={busy} onClick={() => replaceWith(core.houseStyleRemove)}>
          Remove
        </Button>
      )}
    </>
  );
  return <Row label="House style" detail={explanation(style)} control={control} />;
}
