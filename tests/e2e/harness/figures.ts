// What the benchmarks of the window share. They report, and fail only when they cannot measure.

export function median(values: number[]): number {
  return values.toSorted((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;
}

export function report(what: string, value: number, unit: string, limit?: number): void {
  const verdict = limit === undefined ? "" : `${value <= limit ? "within" : "OVER"} ${limit}`;
  console.log(`${what.padEnd(56)}${value.toFixed(2).padStart(10)} ${unit.padEnd(6)}${verdict}`);
}
