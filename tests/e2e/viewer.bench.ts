import { readdirSync, readFileSync } from "node:fs";
import { median, report, test } from "./harness";
import { filler, writeDocument } from "./harness/files";
import { createWorkingVault } from "./harness/vault";

const PARAGRAPHS_A_PAGE = 15;
const PASSAGE = "The tenant may end the lease of the café early by giving six months of written notice.";

/** Runs in the page. */
async function timeToMarkedPage(): Promise<number> {
  const start = performance.now();
  document.querySelector<HTMLElement>("button.find-passage")?.click();
  while (!document.querySelector(".hit")) await new Promise(requestAnimationFrame);
  return performance.now() - start;
}

/** Runs in the page. Scrolls to each page in turn and waits until it is drawn. */
async function readPages(first: number, last: number): Promise<void> {
  for (let number = first; number <= last; number++) {
    const page = document.querySelector(`[data-page="${number}"]`) as Element;
    page.scrollIntoView();
    while (!page.querySelector("canvas")) await new Promise(requestAnimationFrame);
  }
}

/** Of a process and all that it started. */
function residentMegabytes(pid: number | string | undefined): number {
  const own = readFileSync(`/proc/${pid}/status`, "utf8").match(/VmRSS:\s*(\d+)/)?.[1] ?? 0;
  return readdirSync(`/proc/${pid}/task`)
    .flatMap((task) => readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").match(/\d+/g) ?? [])
    .reduce((sum, child) => sum + residentMegabytes(child), Number(own) / 1024);
}

test("a long PDF", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  const paragraphs = filler(500 * PARAGRAPHS_A_PAGE).toSpliced(400 * PARAGRAPHS_A_PAGE, 0, PASSAGE);
  await app.call("document_add", { workspace_id, path: await writeDocument(app, "long.pdf", paragraphs) });
  await app.reload();
  await app.click("Find a document");
  await app.type("Describe the document", "tenant lease notice");
  await app.waitForText("Show on page");

  const times = [await app.evaluate(timeToMarkedPage)];
  const pages = (await app.texts(".pdfpage")).length;
  while (times.length < 6) {
    await app.click("Back to the results");
    times.push(await app.evaluate(timeToMarkedPage));
  }
  report(`${pages} pages: to the marked page, loading the library`, times[0] as number, "ms", 1500);
  report(`${pages} pages: to the marked page, later`, median(times.slice(1)), "ms", 1500);

  for (let last = 25; last <= pages; last += 25) {
    await app.evaluate(readPages, last - 24, last);
    if (last % 100 > 0) continue;
    report(`memory of all processes at page ${last}`, residentMegabytes(app.driver.process.pid), "MB");
  }
});
