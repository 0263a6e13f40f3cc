import { median, report, test } from "./harness";
import { writeText } from "./harness/files";
import { createWorkingVault } from "./harness/vault";

const ROWS = 10_000;
const ROUNDS = 7;

/**
 * Runs in the page. Opens a screen whose list command answers with copies of its real first row, and
 * gives the milliseconds from that reply, still unparsed, to the frame after the one that drew rows.
 */
async function timeToRows(screen: string, command: string, count: number): Promise<number> {
  const frame = () => new Promise(requestAnimationFrame);
  const open = (label: string) =>
    [...document.querySelectorAll("button")].find((button) => button.textContent?.startsWith(label))?.click();
  open("Settings");
  while (document.querySelector(".windowed-block")) await frame();

  const realFetch = window.fetch;
  let repliedAt = Number.NaN;
  window.fetch = async (url, options) => {
    const response = await realFetch(url, options);
    if (url !== `/command/${command}`) return response;
    const real = await response.json();
    const [row] = Array.isArray(real) ? real : real.entries;
    const rows = Array.from({ length: count }, (_, index) => ({ ...row, id: `${row.id}${index}` }));
    const longer = Response.json(Array.isArray(real) ? rows : { entries: rows });
    repliedAt = performance.now();
    return longer;
  };
  open(screen);
  while (!document.querySelector(".windowed-block")) await frame();
  await frame();
  window.fetch = realFetch;
  return performance.now() - repliedAt;
}

test("long lists", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  const path = writeText(app, "letter.txt", "Dear Ms Priya Natarajan, thank you. Ms Natarajan agrees.");
  await app.call("document_add", { workspace_id, path });
  await app.call("settings_set", { global_never_replace: ["A loosening, for the audit log"] });
  await app.reload();
  await app.pointOf("Personal");

  for (const [screen, command] of [
    ["Documents", "document_list"],
    ["Dictionary", "dict_list"],
    ["Audit log", "audit_list"],
  ] as const) {
    const times = [];
    while (times.length < ROUNDS) times.push(await app.evaluate(timeToRows, screen, command, ROWS));
    report(`${screen}: reply of ${ROWS} rows to the first drawn`, median(times), "ms", 200);
  }
});
