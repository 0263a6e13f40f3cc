const WEEK_REACH_MS = 6 * 24 * 60 * 60 * 1000;
const MONTH = new Intl.DateTimeFormat("en", { month: "long" });

function startOfDay(time: Date): number {
  return new Date(time.getFullYear(), time.getMonth(), time.getDate()).getTime();
}

function groupLabel(time: Date, now: Date): string {
  const day = startOfDay(time);
  const today = startOfDay(now);
  if (day >= today) return "Today";
  if (day >= today - WEEK_REACH_MS) return "This week";
  if (Number.isNaN(day)) return "Earlier";
  const month = MONTH.format(time);
  return time.getFullYear() === now.getFullYear() ? month : `${month} ${time.getFullYear()}`;
}

/** Newest first, under "Today", "This week" and then months, by the local calendar. */
export function groupByDate<Item extends { updated_at: string }>(
  items: Item[],
  now: Date,
): [string, Item[]][] {
  const newestFirst = items.toSorted(
    (a, b) => Number(a.updated_at < b.updated_at) - Number(a.updated_at > b.updated_at),
  );
  const groups = new Map<string, Item[]>();
  for (const item of newestFirst) {
    const label = groupLabel(new Date(item.updated_at), now);
    const group = groups.get(label);
    if (group) group.push(item);
    else groups.set(label, [item]);
  }
  return [...groups];
}
