// The way of a question from the draft to its answer (see `Step`). It knows nothing of the DOM. A lock
// ends it wherever it stands, since the bridge then leaves every call unanswered.

import { core } from "../../bridge/commands";
import { ignore, messageOf, toAppError } from "../../bridge/errors";
import type { Conversation, SendStarted, StoredDocument } from "../../bridge/records";
import { Store } from "../../lib/store";
import { idsOf, keptOf, passagesKey } from "../../review/summary";
import { Attachments } from "./Attachments";
import { followAnswer } from "./answer";
import {
  type ChatState,
  canSend,
  IDLE,
  isHeld,
  NEW_CHAT,
  type Question,
  type Review,
  type Streaming,
} from "./state";
import { Transcript } from "./Transcript";
import { titleOfQuestion } from "./title";

/** What the flow needs of the frame, which owns the lists. */
export interface ChatHost {
  /** Undefined without a provider, or without a model to ask. */
  modelChoice(): { provider_id: string; model: string } | undefined;
  mayHaveDocuments(): boolean;
  conversationBegun(created: Conversation): void;
  /** Deletes a conversation that was made for a question that never left, and lists the rest again. */
  conversationAbandoned(id: string): void;
  changed(...lists: ("conversations" | "dictionary" | "documents" | "workspaces")[]): void;
}

export class ChatFlow {
  readonly store = new Store<ChatState>(NEW_CHAT);
  readonly attachments = new Attachments(this.store, () => this.host.changed("documents"));
  private readonly transcript = new Transcript(this.store);
  /** The check or preview that is under way. Once ended, it never takes another step. */
  private attempt = new AbortController();
  /**
   * The conversation made for the question under way, until something of it is sent: a question
   * that goes back to the draft, or is left, takes it away again, so no empty chat is left over.
   */
  private unsent?: string;
  /** Why the last question did not leave, while `error` still tells it. */
  private refusal?: { code: string; error: string };

  constructor(private readonly host: ChatHost) {}

  private get state(): ChatState {
    return this.store.get();
  }

  /** Opens a conversation, or a new chat. A question that has not left yet does not come along. */
  enter(workspaceId: string | undefined, conversationId: string | undefined): void {
    if (workspaceId !== this.state.workspaceId) this.attachments.clear();
    if (!conversationId || conversationId !== this.state.conversationId) {
      this.withdraw();
      this.store.set({ workspaceId, conversationId, turns: [], audit: [] });
      this.tell(undefined);
    }
    this.transcript.read();
  }

  setDraft(draft: string): void {
    if (!isHeld(this.state)) this.store.set({ draft });
  }

  /** Makes `document` the only attachment. */
  askAbout(document: StoredDocument, text?: string): void {
    this.withdraw();
    this.attachments.clear();
    this.attachments.add(document);
    if (text) this.setDraft(text);
  }

  /** Checks the draft, or during a review sends what the review shows. */
  async send(): Promise<void> {
    const { step, workspaceId } = this.state;
    if (!canSend(this.state) || !workspaceId || !this.host.modelChoice()) return;
    if (step.phase === "review") await this.dispatch(step.question, idsOf(keptOf(step)));
    else await this.check(workspaceId);
  }

  async sendWithoutDocuments(): Promise<void> {
    const { step } = this.state;
    if (step.phase === "review") await this.dispatch(step.question);
  }

  /** Ends a check or a review. The question stays in the draft. */
  withdraw(): void {
    this.endAttempt();
    this.abandonUnsent();
  }

  stop(): void {
    this.withdraw();
    const { step } = this.state;
    if (step.phase !== "streaming") return;
    this.changeStream({ stopping: true });
    core.chatCancel({ message_id: step.messageId }).catch(() => this.changeStream({ stopping: false }));
  }

  removeFromReview(cardKey: string): void {
    const { step } = this.state;
    if (step.phase === "review") this.changeReview({ removed: [...step.removed, cardKey] });
  }

  /**
   * Waits for a change to the dictionary, if one is given, and then reads an open review's preview
   * again. No passage can be sent meanwhile. Rejects when the change does.
   */
  async previewAgain(change?: Promise<unknown>): Promise<void> {
    const { step } = this.state;
    const review = step.phase === "review" && { step, signal: this.newAttempt() };
    this.changeReview({ preview: "reading", failure: undefined });
    try {
      await change?.then(() => this.host.changed("dictionary", "workspaces"));
    } finally {
      if (review) await this.readPreview(review.step, review.signal);
    }
  }

  showError(error: string): void {
    this.tell(error);
  }

  /**
   * What a question leaves under has changed: the workspace's policy, the providers or the model chosen. A
   * refusal of the last question was about what no longer holds, and goes; the detection service's own
   * failure stays until the service answers again.
   */
  surroundingsChanged(): void {
    if (this.isTold() && !isServiceFailure(this.refusal?.code)) this.tell(undefined);
  }

  /** The detection service has answered, so a failure of its own is over. */
  serviceAnswered(): void {
    if (this.isTold() && isServiceFailure(this.refusal?.code)) this.tell(undefined);
  }

  private isTold(): boolean {
    return this.refusal !== undefined && this.refusal.error === this.state.error;
  }

  private tell(error: string | undefined, refusedWith?: string): void {
    this.refusal = error && refusedWith ? { code: refusedWith, error } : undefined;
    this.store.set({ error });
  }

  private endAttempt(): void {
    this.attempt.abort();
    if (isHeld(this.state)) this.store.set({ step: IDLE });
  }

  private abandonUnsent(): void {
    const id = this.unsent;
    if (!id) return;
    this.unsent = undefined;
    if (this.state.conversationId === id) this.store.set({ conversationId: undefined, turns: [], audit: [] });
    this.host.conversationAbandoned(id);
  }

  private newAttempt(): AbortSignal {
    this.attempt.abort();
    this.attempt = new AbortController();
    return this.attempt.signal;
  }

  private async check(workspaceId: string): Promise<void> {
    const signal = this.newAttempt();
    const draft = { text: this.state.draft, ...this.attachments.chosen() };
    this.store.set({ step: { phase: "checking" } });
    this.tell(undefined);
    try {
      const conversation_id =
        this.state.conversationId ?? (await this.create(workspaceId, draft.text, signal));
      signal.throwIfAborted();
      const question = { conversation_id, ...draft };
      const maySendPassages = draft.document_ids.length > 0 || this.host.mayHaveDocuments();
      const excerpts = maySendPassages ? (await core.chatPreview(question)).excerpts : [];
      signal.throwIfAborted();
      if (excerpts.length === 0) return this.dispatch(question);
      this.store.set({ step: { phase: "review", question, excerpts, removed: [], preview: "current" } });
    } catch (failure) {
      if (signal.aborted) return;
      this.store.set({ step: IDLE });
      this.tell(messageOf(failure), toAppError(failure).code);
    }
  }

  private async create(workspaceId: string, text: string, signal: AbortSignal): Promise<string> {
    const created = await core.conversationCreate({
      workspace_id: workspaceId,
      title: titleOfQuestion(text),
    });
    if (signal.aborted) {
      this.host.conversationAbandoned(created.id);
    } else {
      this.unsent = created.id;
      this.store.set({ conversationId: created.id });
      this.host.conversationBegun(created);
    }
    return created.id;
  }

  private async readPreview(before: Review, signal: AbortSignal): Promise<void> {
    try {
      signal.throwIfAborted();
      const { excerpts } = await core.chatPreview(before.question);
      signal.throwIfAborted();
      const samePassages = passagesKey(excerpts) === passagesKey(before.excerpts);
      this.changeReview({ excerpts, preview: "current", ...(!samePassages && { removed: [] }) });
    } catch (failure) {
      if (!signal.aborted) this.changeReview({ preview: "failed", failure: messageOf(failure) });
    }
  }

  private async dispatch({ conversation_id, text }: Question, passages = idsOf([])): Promise<void> {
    const choice = this.host.modelChoice();
    this.endAttempt();
    if (!choice) return;
    const { attachments } = this.state;
    const step = { phase: "sending", conversationId: conversation_id, text } as const;
    this.store.set({ step, draft: "", attachments: [] });
    this.tell(undefined);
    await core.chatSend({ conversation_id, text, ...choice, ...passages }).then(
      (started) => this.receive(started),
      (failure) => this.takeBack(conversation_id, { draft: text, attachments }, failure),
    );
  }

  private takeBack(
    conversationId: string,
    refused: Pick<ChatState, "draft" | "attachments">,
    failure: unknown,
  ) {
    this.store.set({ step: IDLE });
    if (conversationId !== this.state.conversationId) return;
    const { draft, attachments } = this.state;
    const addedSince = attachments.filter(({ key }) => !refused.attachments.some((one) => one.key === key));
    this.store.set({
      draft: draft ? `${refused.draft}\n${draft}` : refused.draft,
      attachments: [...refused.attachments, ...addedSince],
    });
    this.tell(messageOf(failure), toAppError(failure).code);
    // A request that the policy refused is recorded there.
    this.transcript.readAudit().catch(ignore);
  }

  private async receive(started: SendStarted): Promise<void> {
    const { message_id: messageId, user_message: question } = started;
    if (this.unsent === question.conversation_id) this.unsent = undefined;
    this.store.set({
      step: { phase: "streaming", conversationId: question.conversation_id, messageId, real: "", sent: "" },
    });
    this.transcript.begin(started);
    const outcome = await followAnswer(started.stream_channel, (text) => this.changeStream(text));
    this.transcript.finish(started, outcome);
    this.store.set({ step: IDLE });
    this.host.changed("conversations", "dictionary");
  }

  private changeReview(fields: Partial<Review>): void {
    const { step } = this.state;
    if (step.phase === "review") this.store.set({ step: { ...step, ...fields } });
  }

  private changeStream(fields: Partial<Streaming>): void {
    const { step } = this.state;
    if (step.phase === "streaming") this.store.set({ step: { ...step, ...fields } });
  }
}

const isServiceFailure = (code = "") => code.startsWith("sidecar.");
