import { expect, test } from "vitest";
import { partsOfRequest } from "./request";

const system = { speaker: "system", text: "Use [ORG_1] as written." };
const turns = [
  { speaker: "user", text: "Who is [PERSON_1]?" },
  { speaker: "assistant", text: "A party." },
  { speaker: "user", text: 'Passage 1:\n"""\n[ORG_1] pays.\n"""\n\nAnd now?' },
];
const parts = [system, ...turns];

test.each([
  [
    "a messages body",
    {
      model: "m",
      system: system.text,
      messages: turns.map(({ speaker, text }) => ({ role: speaker, content: text })),
    },
  ],
  [
    "a chat-completions body",
    { messages: parts.map(({ speaker, text }) => ({ role: speaker, content: text })) },
  ],
  [
    "a contents body",
    {
      systemInstruction: { parts: [{ text: system.text }] },
      contents: turns.map(({ speaker, text }) => ({
        role: speaker === "user" ? "user" : "model",
        parts: [{ text }],
      })),
    },
  ],
])("%s is read back into its instructions and turns", (_, body) => {
  expect(partsOfRequest(JSON.stringify(body))).toEqual(parts);
});

test.each([["not JSON"], [""], ["[1, 2]"], ['{"messages": []}']])(
  "a body of no known shape, %j, is left to be shown as it is",
  (payload) => {
    expect(partsOfRequest(payload)).toBeUndefined();
  },
);
