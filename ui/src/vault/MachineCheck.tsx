import { Check } from "lucide-react";
import { useEffect, useState } from "react";
import { core } from "../bridge/commands";
import { Banner, Button, Dot, Spinner } from "../kit";
import { useAction } from "../lib/useAction";
import { GateCard, Intro } from "./GateCard";

const STEPS = ["Starting the on-device models", "Timing the search model on the processor"];
const TIME_TO_READ_MS = 1500;

/** What the service measured, as it names its runner: "processor, 2 threads, 14 ms a question". */
export function verdictFor(runner = ""): string {
  const measured = runner.match(/^processor, (.+)$/);
  if (measured) return `Search will use the processor: ${measured[1]}.`;
  return "Ready. There was nothing to time.";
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
        A one-time check of this computer, so search uses as many of its processor's threads as pay.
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
