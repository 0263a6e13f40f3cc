import { once } from "node:events";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { onTestFinished } from "vitest";

export const GOOD_KEY = "sk-good-key";

/** A provider that lists two models to `GOOD_KEY` and refuses any other, for one test. Gives its base URL. */
export async function startKeyChecker(): Promise<string> {
  const server = createServer((request, response) => {
    const accepted = request.headers.authorization === `Bearer ${GOOD_KEY}`;
    response.writeHead(accepted ? 200 : 401, { "Content-Type": "application/json" });
    response.end(JSON.stringify(accepted ? { data: [{ id: "large" }, { id: "small" }] } : {}));
  });
  await once(server.listen(0, "127.0.0.1"), "listening");
  onTestFinished(() => void server.close());
  return `http://127.0.0.1:${(server.address() as AddressInfo).port}/v1`;
}
