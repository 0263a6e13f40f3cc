import { core } from "../../bridge/commands";
import { messageOf } from "../../bridge/errors";
import type { StoredDocument } from "../../bridge/records";
import { readingNote } from "../../documents/readingNote";
import { type StoredChoice, storedCopyOf } from "../../documents/StoredCopy";
import type { Store } from "../../lib/store";
import { fileName } from "../../lib/text";
import type { Attachment, ChatState } from "./state";

/** The documents chosen for the next message. Taking one off leaves it in the workspace. */
export class Attachments {
  constructor(
    private readonly store: Store<ChatState>,
    private readonly onDocumentAdded: () => void,
  ) {}

  add({ id, name }: StoredDocument): void {
    this.change((all) => [...all, { key: id, name, status: "ready", documentId: id }]);
  }

  /** Asks for a file and stores it in the workspace. */
  async addFile(): Promise<void> {
    const { workspaceId } = this.store.get();
    const isStillHere = () => this.store.get().workspaceId === workspaceId;
    this.store.set({ error: undefined });
    try {
      const { path } = await core.documentPick();
      if (!path || !workspaceId || !isStillHere()) return;
      const stored = await storedCopyOf(workspaceId, path);
      if (!isStillHere()) return;
      if (stored) this.store.set({ storedCopy: { path, stored } });
      else await this.read(workspaceId, path);
    } catch (failure) {
      if (isStillHere()) this.store.set({ error: messageOf(failure) });
    }
  }

  /** What the user chose for a file that the workspace holds already. */
  async settleStoredCopy(choice: StoredChoice): Promise<void> {
    const { storedCopy, workspaceId, attachments } = this.store.get();
    this.store.set({ storedCopy: undefined });
    if (!storedCopy || !workspaceId || !choice) return;
    if (choice === "add") return this.read(workspaceId, storedCopy.path);
    if (!attachments.some(({ documentId }) => documentId === choice.id)) this.add(choice);
  }

  setWhole(key: string, whole: boolean): void {
    this.update(key, { whole });
  }

  remove(key: string): void {
    this.change((all) => all.filter((attachment) => attachment.key !== key));
  }

  clear(): void {
    this.change(() => []);
  }

  /** The ids of the documents that are ready, as the core takes them. */
  chosen() {
    const { attachments } = this.store.get();
    const idsOf = (some: Attachment[]) => [...new Set(some.flatMap(({ documentId }) => documentId ?? []))];
    return {
      document_ids: idsOf(attachments),
      whole_document_ids: idsOf(attachments.filter(({ whole }) => whole)),
    };
  }

  private async read(workspaceId: string, path: string): Promise<void> {
    const key = `${Date.now()}-${path}`;
    this.change((all) => [...all, { key, name: fileName(path), status: "reading" }]);
    try {
      const document = await core.documentAdd({ workspace_id: workspaceId, path });
      this.update(key, { status: "ready", documentId: document.id, scanNote: readingNote(document) });
      this.onDocumentAdded();
    } catch (failure) {
      this.update(key, { status: "failed", error: messageOf(failure) });
    }
  }

  private update(key: string, fields: Partial<Attachment>): void {
    this.change((all) => all.map((one) => (one.key === key ? { ...one, ...fields } : one)));
  }

  private change(changed: (all: Attachment[]) => Attachment[]): void {
    this.store.set({ attachments: changed(this.store.get().attachments) });
  }
}
