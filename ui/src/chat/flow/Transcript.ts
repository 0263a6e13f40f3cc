import { core } from "../../bridge/commands";
import { ignore, messageOf } from "../../bridge/errors";
import type { Message, SendStarted } from "../../bridge/records";
import type { Store } from "../../lib/store";
import type { ChatState, Turn } from "./state";

/** Keeps the open conversation's turns and audit entries. News of any other conversation is dropped. */
export class Transcript {
  private reads = 0;
  private auditReads = 0;

  constructor(private readonly store: Store<ChatState>) {}

  /** Reads the open conversation from the vault, if there is one. Only the latest read counts. */
  async read(): Promise<void> {
    const ticket = ++this.reads;
    const id = this.store.get().conversationId;
    this.store.set({ opening: id !== undefined });
    if (!id) return;
    try {
      const [{ messages, replacements, documents }] = await Promise.all([
        core.conversationGet({ id }),
        this.readAudit(),
      ]);
      const turns = messages.map((message) => ({
        message,
        replacements: replacements[message.id],
        documents: documents[message.id],
      }));
      if (ticket === this.reads) this.store.set({ turns, opening: false });
    } catch (failure) {
      if (ticket === this.reads) this.store.set({ error: messageOf(failure), opening: false });
    }
  }

  /** Adds a question that has just left, and its answer, still empty. */
  begin(started: SendStarted): void {
    const { user_message: question, replacements, excerpts, documents } = started;
    const answer: Message = {
      id: started.message_id,
      conversation_id: question.conversation_id,
      workspace_id: question.workspace_id,
      role: "assistant",
      content_real: "",
      created_at: new Date().toISOString(),
    };
    this.change(question.conversation_id, (turns) => [
      ...turns.filter(({ message }) => message.id !== question.id && message.id !== answer.id),
      { message: question, replacements, excerpts, newEntries: started.new_entities.length },
      { message: answer, excerpts, documents },
    ]);
  }

  finish(started: SendStarted, outcome: Partial<Turn>): void {
    this.change(started.user_message.conversation_id, (turns) =>
      turns.map((turn) => (turn.message.id === started.message_id ? { ...turn, ...outcome } : turn)),
    );
  }

  async readAudit(): Promise<void> {
    const ticket = ++this.auditReads;
    const { workspaceId, conversationId } = this.store.get();
    if (!workspaceId || !conversationId) return;
    const { entries } = await core.auditList({ workspace_id: workspaceId, conversation_id: conversationId });
    const isLatest = ticket === this.auditReads && conversationId === this.store.get().conversationId;
    if (isLatest) this.store.set({ audit: entries });
  }

  private change(conversationId: string, changed: (turns: Turn[]) => Turn[]): void {
    const state = this.store.get();
    if (state.conversationId !== conversationId) return;
    this.store.set({ turns: changed(state.turns) });
    // A read that is under way may have missed the change, and would undo it.
    if (state.opening) this.read();
    else this.readAudit().catch(ignore);
  }
}
