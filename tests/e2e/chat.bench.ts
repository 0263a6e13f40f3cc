import { setTimeout as sleep } from "node:timers/promises";
import { median, report, test, until } from "./harness";
import { StubProvider } from "./harness/provider";
import { createVault } from "./harness/vault";

const EARLIER_ANSWERS = 100;
const TOKENS = 16_000;
const TOKEN_LENGTH = 4;
/** Up to a thousand tokens a second, each an event of its own: faster than providers write. */
const TOKENS_A_BURST = 10;
const BURST_MS = 10;

const SECTION = `## Notice and rent

Either party may end the lease on **three months** of written notice to [EMAIL_1], and the deposit comes back within thirty days unless something is still owed under it.

- Rent falls due on the first day of each month.
- Late payment carries *interest* at four per cent.

| Item | Sum |
|---|---|
| Rent | £900 |
| Deposit | £2,700 |

`;

async function* longAnswer(): AsyncIterable<string> {
  const text = SECTION.repeat(Math.ceil((TOKENS * TOKEN_LENGTH) / SECTION.length));
  for (let token = 0; token < TOKENS; token++) {
    if (token % TOKENS_A_BURST === 0) await sleep(BURST_MS);
    yield text.slice(token * TOKEN_LENGTH, (token + 1) * TOKEN_LENGTH);
  }
}

/** Runs in the page: the time from each frame to the next, for as long as an answer streams. */
async function timeFrames(): Promise<number[]> {
  const times: number[] = [];
  let last = await new Promise(requestAnimationFrame);
  while (document.querySelector(".composer-bar .stop")) {
    const now = await new Promise(requestAnimationFrame);
    times.push(now - last);
    last = now;
  }
  return times;
}

test("a long answer streams into a long chat", async ({ app }) => {
  const workspace_id = await createVault(app);
  const provider = await StubProvider.start();
  const provider_id = await provider.addTo(app);
  const { id } = await app.call<{ id: string }>("conversation_create", { workspace_id, title: "Long chat" });
  const question = { conversation_id: id, provider_id, model: "large", text: "And for ann@example.com?" };
  for (let turn = 0; turn < EARLIER_ANSWERS; turn++) {
    provider.answers([SECTION]);
    await app.call("chat_send", { ...question, chunk_ids: [], whole_document_ids: [] });
    await until("the answer", async () => {
      const { messages } = await app.call<{ messages: { content_real: string }[] }>("conversation_get", {
        id,
      });
      return messages.at(-1)?.content_real;
    });
  }
  await app.reload();
  await app.click("Long chat");
  await until("the chat", async () => (await app.texts(".avatar")).length === 2 * EARLIER_ANSWERS);

  provider.answers(longAnswer());
  await app.type("Message", "Now at length.");
  await app.press("Enter");
  await app.waitForText("Writing…");
  const times = (await app.evaluate(timeFrames)).toSorted((a, b) => a - b);
  report("frames while 16,000 tokens stream into 200 messages", times.length, "");
  report("the median frame", median(times), "ms");
  report("the 95th percentile", times[Math.floor(times.length * 0.95)] ?? Number.NaN, "ms", 50);
  report("the longest, which draws the finished answer", Math.max(...times), "ms");
});
