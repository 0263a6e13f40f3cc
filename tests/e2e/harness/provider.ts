// The AI provider of the window's tests: an OpenAI-compatible server on loopback.

import { once } from "node:events";
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { text } from "node:stream/consumers";
import { onTestFinished } from "vitest";
import type { App } from "./app";

export const GOOD_KEY = "sk-good-key";

/** The pieces of an answer. An asynchronous one sets the pace, and may never end. */
type Answer = Iterable<string> | AsyncIterable<string>;

/** Why the provider says that an answer ended: "stop" when it came to its end, "length" at the token limit. */
type FinishReason = "stop" | "length" | "content_filter";

/** An answer that begins with `pieces` and then stays silent. */
export async function* stalling(...pieces: string[]): AsyncIterable<string> {
  yield* pieces;
  await new Promise(() => {});
}

/** Lists two models to `GOOD_KEY` and refuses any other key. */
export class StubProvider {
  /** The body of each request for an answer, as it arrived. */
  readonly bodies: string[] = [];
  /** Every byte that reached the server, headers included. */
  readonly received: Buffer[] = [];
  private readonly script: [Answer, FinishReason][] = [];
  private revoked = false;
  private issued = GOOD_KEY;
  private readonly server = createServer((request, response) => this.serve(request, response));

  /** Runs until the test ends. */
  static async start(): Promise<StubProvider> {
    const provider = new StubProvider();
    provider.server.on("connection", (socket) => socket.on("data", (bytes) => provider.received.push(bytes)));
    await once(provider.server.listen(0, "127.0.0.1"), "listening");
    onTestFinished(() => provider.stop());
    return provider;
  }

  get url(): string {
    return `http://127.0.0.1:${(this.server.address() as AddressInfo).port}/v1`;
  }

  /** Sets it up in the open vault, behind the page's back. Gives the provider's id. */
  async addTo(app: App, name = "Chambers", region = "eu"): Promise<string> {
    const fields = { name, region, terms: "No training", zero_retention: true, api_key: GOOD_KEY };
    const added = await app.call<{ id: string }>("provider_add", {
      ...fields,
      kind: "openai_compatible",
      base_url: this.url,
    });
    return added.id;
  }

  /** Queues the next answer. With none queued, the answer is "Noted.". */
  answers(answer: Answer, finish: FinishReason = "stop"): void {
    this.script.push([answer, finish]);
  }

  /** From now on `GOOD_KEY` is refused too, as a key that the provider's owner withdrew. */
  revoke(): void {
    this.revoked = true;
  }

  /** From now on only `key` is accepted, as a key that the provider's owner gave in place of the old one. */
  issue(key: string): void {
    this.issued = key;
    this.revoked = false;
  }

  stop(): void {
    this.server.close();
    this.server.closeAllConnections();
  }

  private async serve(request: IncomingMessage, response: ServerResponse): Promise<void> {
    const accepted = !this.revoked && request.headers.authorization === `Bearer ${this.issued}`;
    if (accepted && request.method === "POST") {
      this.bodies.push(await text(request));
      return stream(...(this.script.shift() ?? [["Noted."], "stop"]), response);
    }
    response.writeHead(accepted ? 200 : 401, { "Content-Type": "application/json" });
    response.end(JSON.stringify(accepted ? { data: [{ id: "large" }, { id: "small" }] } : {}));
  }
}

async function stream(answer: Answer, finish: FinishReason, response: ServerResponse): Promise<void> {
  const send = (choice: object) => response.write(`data: ${JSON.stringify({ choices: [choice] })}\n\n`);
  response.writeHead(200, { "Content-Type": "text/event-stream" }).flushHeaders();
  for await (const content of answer) send({ delta: { content } });
  send({ delta: {}, finish_reason: finish });
  response.end("data: [DONE]\n\n");
}
