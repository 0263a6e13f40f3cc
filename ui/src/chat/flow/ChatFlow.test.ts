import { beforeEach, expect, test, vi } from "vitest";
import { dropOutstanding } from "../../bridge/calls";
import type { Excerpt, StoredDocument } from "../../bridge/records";
import { whyNoAnswer } from "../wording";
import { ChatFlow } from "./ChatFlow";
import { canSend, requestHere, shownTurns } from "./state";
import { titleOfQuestion } from "./title";

/** The core, as a list of calls that each test answers in an order of its choosing. */
const core = vi.hoisted(() => ({
  calls: [] as {
    name: string;
    args: unknown;
    resolve(reply: unknown): void;
    reject(failure: unknown): void;
  }[],
  emit: (_event: object) => {},
}));

vi.mock("../../bridge/transport", () => ({
  invoke: (name: string, { args }: { args: unknown }) =>
    new Promise((resolve, reject) => core.calls.push({ name, args, resolve, reject })),
  listen(_channel: string, handler: (event: object) => void) {
    core.emit = handler;
    return { ready: Promise.resolve(), end() {} };
  },
}));

const LEASE = { id: "lease", name: "Lease.pdf" } as StoredDocument;
const REFUSAL = { code: "policy.local_only", message: "Local only." };

let flow: ChatFlow;
let frames: (() => void)[];
const changed = vi.fn();
const abandoned = vi.fn();

const state = () => flow.store.get();
const asked = (name: string) => core.calls.filter((call) => call.name === name).map(({ args }) => args);
const settled = () => new Promise((done) => setTimeout(done));
const preview = (...ids: string[]) => ({
  excerpts: ids.map((chunk_id) => ({ chunk_id, document_id: "lease", whole: false }) as Excerpt),
});

/** Answers the oldest unanswered call of that name. */
async function reply(name: string, value: unknown, how: "resolve" | "reject" = "resolve") {
  await settled();
  const index = core.calls.findIndex((call) => call.name === name);
  expect(index, `a call of ${name}`).not.toBe(-1);
  core.calls.splice(index, 1)[0]?.[how](value);
  await settled();
}

async function open(workspaceId: string, id: string, messages: object[] = []) {
  core.calls = core.calls.filter(({ name }) => name !== "audit_list");
  flow.enter(workspaceId, id);
  await reply("conversation_get", { messages, replacements: {}, documents: {} });
  await reply("audit_list", { entries: [] });
}

function ask(text: string) {
  flow.setDraft(text);
  flow.send();
}

async function review(...chunkIds: string[]) {
  ask("Who signs?");
  await reply("chat_preview", preview(...chunkIds));
}

function startAnswer() {
  const user_message = { id: "question", conversation_id: "first", role: "user", content_real: "Who signs?" };
  return reply("chat_send", { message_id: "answer", user_message, new_entities: [] });
}

async function endAnswer(content_real: string, stopped = false) {
  core.emit({ kind: "done", message: { id: "answer", content_real }, stopped });
  await settled();
}

beforeEach(async () => {
  core.calls = [];
  frames = [];
  changed.mockClear();
  abandoned.mockClear();
  vi.stubGlobal("requestAnimationFrame", (draw: () => void) => frames.push(draw));
  vi.stubGlobal("cancelAnimationFrame", () => frames.pop());
  flow = new ChatFlow({
    modelChoice: () => ({ provider_id: "chambers", model: "large" }),
    mayHaveDocuments: () => true,
    conversationBegun() {},
    conversationAbandoned: abandoned,
    changed,
  });
  await open("acme", "first");
});

test.each([
  ["Stop", () => flow.stop()],
  ["another conversation", () => flow.enter("acme", "second")],
  ["another workspace", () => flow.enter("globex", undefined)],
  ["a lock", dropOutstanding],
])("a question that is being checked never leaves after %s", async (_, interrupt) => {
  ask("Secret");
  interrupt();
  await reply("chat_preview", preview());
  expect(asked("chat_send")).toEqual([]);
});

test("a newer send does not revive a stopped one", async () => {
  ask("Stopped");
  flow.stop();
  ask("Meant");
  await reply("chat_preview", preview());
  expect(asked("chat_send")).toEqual([]);
  await reply("chat_preview", preview());
  expect(asked("chat_send")).toMatchObject([{ text: "Meant" }]);
});

test("a conversation made for a question that was left behind is taken away, not entered", async () => {
  flow.enter("acme", undefined);
  ask("Secret");
  flow.enter("globex", undefined);
  await reply("conversation_create", { id: "made" });
  expect(state().conversationId).toBeUndefined();
  expect(abandoned).toHaveBeenCalledWith("made");
  expect(core.calls).toEqual([]);
});

test.each([
  ["going back from the review", () => flow.withdraw()],
  ["another conversation", () => flow.enter("acme", "second")],
])("a new chat whose question never left is taken away after %s, once", async (_, leave) => {
  flow.enter("acme", undefined);
  for (let attempt = 0; attempt < 2; attempt++) {
    ask("Who is Acme's client?");
    await reply("conversation_create", { id: `made-${attempt}` });
    await reply("chat_preview", preview("a"));
    leave();
    flow.enter("acme", undefined);
  }
  expect(abandoned.mock.calls).toEqual([["made-0"], ["made-1"]]);
  expect(state().draft).toBe("Who is Acme's client?");
});

test("a new chat whose question was sent is kept", async () => {
  flow.enter("acme", undefined);
  ask("Who signs?");
  await reply("conversation_create", { id: "first" });
  await reply("chat_preview", preview());
  await startAnswer();
  flow.enter("acme", "second");
  expect(abandoned).not.toHaveBeenCalled();
});

test("a review holds the draft, and sends only the passages that were kept", async () => {
  await review("a", "b");
  flow.setDraft("Edited");
  expect(state().draft).toBe("Who signs?");
  flow.removeFromReview("a");
  flow.send();
  flow.send();
  expect(asked("chat_send")).toMatchObject([{ text: "Who signs?", chunk_ids: ["b"] }]);
});

test("a review outlasts a return to its conversation, but not a move to another", async () => {
  flow.attachments.add(LEASE);
  await review("a");
  await open("acme", "first");
  expect(state().step.phase).toBe("review");
  await open("acme", "second");
  expect(state()).toMatchObject({ step: { phase: "idle" }, attachments: [{ key: "lease" }] });
  flow.enter("globex", undefined);
  expect(state().attachments).toEqual([]);
});

test("no passage leaves while the preview is read again, or after that failed", async () => {
  await review("a", "b");
  flow.removeFromReview("a");
  flow.previewAgain(Promise.resolve());
  flow.send();
  await settled();
  expect(changed).toHaveBeenCalledWith("dictionary", "workspaces");
  await reply("chat_preview", REFUSAL, "reject");
  flow.send();
  expect(asked("chat_send")).toEqual([]);

  flow.previewAgain();
  await reply("chat_preview", preview("a", "b"));
  expect(state().step).toMatchObject({ removed: ["a"], preview: "current", failure: undefined });
  flow.previewAgain();
  await reply("chat_preview", preview("a", "c"));
  expect(state().step).toMatchObject({ removed: [] });
});

test("nothing is sent while a file is being read, and the file stays in its workspace", async () => {
  flow.attachments.addFile();
  await reply("document_pick", { path: "/files/Lease.pdf" });
  await reply("document_same", null);
  ask("Who signs?");
  expect(state().step.phase).toBe("idle");
  flow.enter("globex", undefined);
  await reply("document_add", LEASE);
  expect(state().attachments).toEqual([]);
});

test("a file the workspace holds already is used as it is, or added again only when the user says", async () => {
  const attached: string[][] = [];
  for (const choice of [LEASE, "add", undefined] as const) {
    flow.attachments.clear();
    flow.attachments.addFile();
    await reply("document_pick", { path: "/files/Lease copy.pdf" });
    await reply("document_same", LEASE);
    expect(state().storedCopy).toEqual({ path: "/files/Lease copy.pdf", stored: LEASE });
    flow.attachments.settleStoredCopy(choice);
    await settled();
    expect(state().storedCopy).toBeUndefined();
    attached.push(state().attachments.map(({ name, status }) => `${name} ${status}`));
  }
  expect(attached).toEqual([["Lease.pdf ready"], ["Lease copy.pdf reading"], []]);
  expect(asked("document_add")).toEqual([{ workspace_id: "acme", path: "/files/Lease copy.pdf" }]);
});

test("a refused question returns to the draft, unless the user has moved on", async () => {
  flow.attachments.add(LEASE);
  await review();
  await reply("chat_send", REFUSAL, "reject");
  expect(state()).toMatchObject({
    draft: "Who signs?",
    attachments: [{ key: "lease" }],
    error: "Local only.",
  });

  await review();
  flow.enter("globex", undefined);
  await reply("chat_send", REFUSAL, "reject");
  expect(state()).toMatchObject({ draft: "", attachments: [], error: undefined, step: { phase: "idle" } });
});

test("a refusal goes once what it refused has changed, a failure of the service once the service answers", async () => {
  const SERVICE_DOWN = { code: "sidecar.unavailable", message: "The service did not start." };
  await review();
  await reply("chat_send", REFUSAL, "reject");
  flow.serviceAnswered();
  expect(state().error).toBe("Local only.");
  flow.surroundingsChanged();
  expect(state().error).toBeUndefined();

  ask("Who signs?");
  await reply("chat_preview", SERVICE_DOWN, "reject");
  flow.surroundingsChanged();
  expect(state().error).toBe("The service did not start.");
  flow.serviceAnswered();
  expect(state().error).toBeUndefined();

  // Another failure, told since, is not the refusal's to take away.
  await review();
  await reply("chat_send", REFUSAL, "reject");
  flow.showError("Only a PDF can be shown here.");
  flow.surroundingsChanged();
  expect(state().error).toBe("Only a PDF can be shown here.");
});

test("many pieces make one frame, and nothing else is sent meanwhile", async () => {
  await review();
  await startAnswer();
  for (let piece = 0; piece < 50; piece++) core.emit({ kind: "delta", text_real: "a", text_sent: "b" });
  expect(frames).toHaveLength(1);
  frames.pop()?.();
  expect(state().step).toMatchObject({ real: "a".repeat(50), sent: "b".repeat(50) });
  flow.setDraft("Next");
  expect(canSend(state())).toBe(false);
  await endAnswer("Ann signs.");
  expect(shownTurns(state()).map(({ message }) => message.content_real)).toEqual([
    "Who signs?",
    "Ann signs.",
  ]);
  expect(canSend(state())).toBe(true);
});

test("an answer stopped before its first piece says so", async () => {
  await review();
  await startAnswer();
  flow.stop();
  expect(asked("chat_cancel")).toEqual([{ message_id: "answer" }]);
  await endAnswer("", true);
  expect(shownTurns(state()).at(-1)?.failed).toBe("The answer was stopped before it began.");
});

test("what ended an answer without text is told again when the chat is read again", async () => {
  await review();
  await startAnswer();
  core.emit({ kind: "error", error: { code: "provider.refused", message: "The model declined." } });
  await settled();
  const told = "Failed: the model declined to answer.";
  expect(shownTurns(state()).at(-1)?.failed).toBe(told);

  const question = { id: "question", role: "user", content_real: "Who signs?" };
  const answer = { id: "answer", role: "assistant", content_real: "", audit_id: "7" };
  await open("acme", "second");
  core.calls = core.calls.filter(({ name }) => name !== "audit_list");
  flow.enter("acme", "first");
  await reply("conversation_get", { messages: [question, answer], replacements: {}, documents: {} });
  const entry = { message_id: "answer", outcome: "failed", outcome_reason: "provider.refused" };
  await reply("audit_list", { entries: [entry] });
  expect(shownTurns(state()).map(({ message }) => message.id)).toEqual(["question", "answer"]);
  expect(whyNoAnswer(state().audit[0])).toBe(told);
});

test("an answer shows only where it began, even if it ends while that chat is being read", async () => {
  await review();
  await open("acme", "second");
  await startAnswer();
  expect([state().turns, requestHere(state())]).toEqual([[], undefined]);

  flow.enter("acme", "first");
  await endAnswer("Ann signs.");
  for (const content_real of ["", "Ann signs."]) {
    await reply("conversation_get", {
      messages: [{ id: "answer", content_real }],
      replacements: {},
      documents: {},
    });
    await reply("audit_list", { entries: [] });
  }
  expect(shownTurns(state())).toMatchObject([{ message: { content_real: "Ann signs." } }]);
});

test.each([
  ["\n  Who   signs?;.\nAnd when?", "Who signs?"],
  ["😀".repeat(60), `${"😀".repeat(48)}…`],
  [
    "When can either party end the lease, however, notwithstanding",
    "When can either party end the lease, however…",
  ],
])("the title of %j", (question, title) => {
  expect(titleOfQuestion(question)).toBe(title);
});
