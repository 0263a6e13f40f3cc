import { expect, test } from "vitest";
import type { ProviderRecord } from "../bridge/records";
import { canSave, type Draft, draftOf, fieldsOf } from "./draft";
import { pickProvider } from "./useModelChoice";

const draft = (changes: Partial<Draft>) => ({ ...draftOf(undefined), ...changes });

test("a base URL is sent only while its field is shown", () => {
  const typed = { baseUrl: " https://other.example/v1 ", apiKey: "key" };
  expect(fieldsOf(draft({ ...typed, kind: "openai_compatible" })).base_url).toBe("https://other.example/v1");
  expect(fieldsOf(draft({ ...typed, kind: "openai" }))).toMatchObject({ name: "OpenAI", base_url: null });
  expect(fieldsOf(draft({ ...typed, kind: "ollama" })).base_url).toBeNull();
});

test.each<[Partial<Draft>, "adding" | "editing", boolean]>([
  [{ apiKey: "key" }, "adding", true],
  [{ apiKey: "  " }, "adding", false],
  [{ apiKey: "" }, "editing", true],
  [{ kind: "openai_compatible", apiKey: "key", baseUrl: " " }, "adding", false],
  [{ kind: "openai_compatible", apiKey: "key", baseUrl: "https://x", region: "" }, "adding", false],
  [{ kind: "openai_compatible", apiKey: "key", baseUrl: "https://x", region: "eu" }, "adding", true],
  [{ kind: "openai_compatible", baseUrl: "" }, "editing", false],
])("%j can be saved when %s: %j", (changes, mode, expected) => {
  expect(canSave(draft(changes), mode === "editing")).toBe(expected);
});

test.each([
  { wanted: "b", allowed: [], picked: "b" },
  { wanted: "removed", allowed: [], picked: "a" },
  { wanted: "a", allowed: ["c", "b"], picked: "b" },
  { wanted: "b", allowed: ["removed"], picked: "b" },
])("wanting $wanted where $allowed are allowed selects $picked", ({ wanted, allowed, picked }) => {
  const providers = ["a", "b", "c"].map((id) => ({ id }) as ProviderRecord);
  expect(pickProvider(providers, wanted, allowed)?.id).toBe(picked);
});
