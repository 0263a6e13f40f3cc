import { expect, test } from "vitest";
import { groupByDate } from "./dateGroups";

function grouped(now: string, ...localTimes: string[]) {
  const items = localTimes.map((local) => ({ local, updated_at: new Date(local).toISOString() }));
  return groupByDate(items, new Date(now)).map(([label, members]) => [
    label,
    ...members.map(({ local }) => local),
  ]);
}

test("chats are grouped by the local day, newest first", () => {
  expect(
    grouped(
      "2025-01-20T09:00",
      "2025-01-13T23:59",
      "2024-12-20T12:00",
      "2025-01-20T00:00",
      "2025-01-14T00:00",
      "2025-01-19T23:59",
    ),
  ).toEqual([
    ["Today", "2025-01-20T00:00"],
    ["This week", "2025-01-19T23:59", "2025-01-14T00:00"],
    ["January", "2025-01-13T23:59"],
    ["December 2024", "2024-12-20T12:00"],
  ]);
});

test("the week reaches back over the turn of the year", () => {
  expect(grouped("2025-01-03T09:00", "2024-12-30T12:00")).toEqual([["This week", "2024-12-30T12:00"]]);
});
