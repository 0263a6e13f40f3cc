import { Check } from "lucide-react";
import { useEffect, useState } from "react";
import { core } from "../bridge/commands";
import { Banner, Button, Dot, Spinner } from "../kit";
import { useAction } from "../lib/useAction";
import { GateCard, Intro } from "./GateCard";

const STEPS = ["Starting the on-device models", "Timing the processor and the graphics chip"];
const TIME_TO_READ_MS = 1500;

function verdictFor(runner = ""): string {
  if (runner.startsWith("graphics chip")) return "Search will use the graphics chip.";
  if (runner.startsWith("processor")) return "Search will use the processor.";
  return "Ready.";
}

/** The one-time timing of this computer. `onDone` must be stable. */
export function MachineCheck({ onDone }: { onDone(): void }) {
  const [stepsDone, setStepsDone] = useState(0);
  const [verdict, setVerdict] = useState<string>();
  const { error, run } = useAction();

  useEffect(() => {
    run(async () => {
      await core.machineStart();
      setStepsDone(1);
      const { runner } = await core.machineTimed();
      setStepsDone(2);
      setVerdict(verdictFor(runner));
    });
  }, [run]);

  useEffect(() => {
    if (!verdict) return;
    const timer = setTimeout(onDone, TIME_TO_READ_MS);
    return () => clearTimeout(timer);
  }, [verdict, onDone]);

  function markOf(step: number) {
    if (step < stepsDone) return <Check role="img" aria-label="Done" />;
    if (step > stepsDone) return <Dot colour="var(--line)" />;
    return error ? <Dot colour="var(--warn)" /> : <Spinner label="In progress" />;
  }

  return (
    <GateCard>
      <Intro title="Getting ready">
        A one-time check of this computer, so search runs on its fastest chip.
      </Intro>
      <ol className="machine-steps">
        {STEPS.map((label, step) => (
          <li key={label} className={step > stepsDone ? "machine-waiting" : undefined}>
            {markOf(step)}
            {label}
          </li>
        ))}
      </ol>
      <Banner tone="status">{verdict}</Banner>
      {error && (
        <>
          <Banner tone="error">{error} It will be tried again next time.</Banner>
          <Button variant="primary" autoFocus onClick={onDone}>
            Continue anyway
          </Button>
        </>
      )}
      <p className="gate-note note">Nothing leaves this computer.</p>
    </GateCard>
  );
}
