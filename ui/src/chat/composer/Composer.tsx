import { ArrowUp, Paperclip, Square } from "lucide-react";
import { type RefObject, useEffect, useMemo, useRef, useState } from "react";
import { core } from "../../bridge/commands";
import { messageOf } from "../../bridge/errors";
import type { NameFound } from "../../bridge/records";
import { StoredCopyDialog } from "../../documents/StoredCopy";
import type { Vault } from "../../frame/useVault";
import { Button, Dot, IconButton, Select } from "../../kit";
import { classes } from "../../lib/classes";
import { cutAtSpans } from "../../lib/marks";
import { counted } from "../../lib/text";
import { providerLabel } from "../../providers/kinds";
import type { ChatFlow } from "../flow/ChatFlow";
import { type ChatState, canSend, isHeld } from "../flow/state";
import { DocumentsPicker } from "../picker/DocumentsPicker";
import { identities } from "../wording";
import { AttachmentTag } from "./AttachmentTag";
import { DraftNames } from "./DraftNames";
import { MessageBox } from "./MessageBox";
import { useAnalysis } from "./useAnalysis";
import "./composer.css";

const DOCUMENTS_HINT =
  "Choose which documents this message uses, or add a new file. Files are read on this computer; only the passages you approve are sent.";

interface ComposerProps {
  vault: Vault;
  state: ChatState;
  box: RefObject<HTMLTextAreaElement | null>;
  placeholder: string;
}

export function Composer({ vault, state, box, placeholder }: ComposerProps) {
  const { chat, workspace, contents, choice } = vault;
  const { draft, attachments, step } = state;
  const { documents = [] } = contents;
  const composer = useRef<HTMLDivElement>(null);
  const documentsButton = useRef<HTMLButtonElement>(null);
  const [picking, setPicking] = useState(false);
  const { identityCount, names } = useAnalysis(workspace?.id, draft, contents.entries);
  useEffect(() => {
    if (identityCount !== undefined) chat.serviceAnswered();
  }, [chat, identityCount]);
  const pieces = useMemo(() => cutAtSpans(draft, names), [draft, names]);
  const held = isHeld(state);
  const mayPick = !held && step.phase !== "streaming";
  const models = choice.models.includes(choice.model) ? choice.models : [choice.model, ...choice.models];

  function linkName(value: string, { type }: NameFound, entity_id: string | null) {
    const linking = core.dictLinkName({ workspace_id: workspace?.id ?? "", value, type, entity_id });
    chat.previewAgain(linking).catch((failure) => chat.showError(messageOf(failure)));
  }

  return (
    <div ref={composer} className={classes("composer", step.phase === "checking" && "checking")}>
      <div className="attachments cluster">
        {attachments.map((attachment) => (
          <AttachmentTag
            key={attachment.key}
            attachment={attachment}
            document={documents.find(({ id }) => id === attachment.documentId)}
            actions={chat.attachments}
            disabled={held}
          />
        ))}
        {attachments.length === 0 && documents.length > 0 && (
          <span className="note">
            Searching all {counted(documents.length, "document")} for passages that match{" "}
            <Button variant="link" disabled={!mayPick} onClick={() => setPicking(true)}>
              Choose…
            </Button>
          </span>
        )}
      </div>

      <MessageBox
        {...{ box, draft, pieces, placeholder }}
        readOnly={held}
        onChange={(text) => chat.setDraft(text)}
        onFocus={() => setPicking(false)}
        onSend={() => chat.send()}
      />
      <DraftNames pieces={pieces} onLink={linkName} />

      {choice.provider && choice.asked && !choice.model && (
        <p className="warning no-model" role="status">
          {NO_MODEL_HINT}
        </p>
      )}
      <div className="composer-bar">
        <IconButton
          ref={documentsButton}
          icon={Paperclip}
          label="Choose documents"
          data-tip={DOCUMENTS_HINT}
          aria-expanded={picking}
          disabled={!mayPick}
          onClick={() => setPicking(!picking)}
        />
        {workspace && (
          <span
            className="composer-workspace cut"
            data-tip={`Asked in the workspace ${workspace.name}, under its policy and with its documents`}
          >
            <Dot colour={workspace.colour} />
            {workspace.name}
          </span>
        )}
        <span className="note cut">{choice.provider ? providerLabel(choice.provider) : "No provider"}</span>
        <Select
          small
          label="Model"
          choices={models.map((value) => ({ value, label: value || "No model" }))}
          value={choice.model}
          onChange={choice.selectModel}
        />
        <span className="note cut identity-count" role="status">
          {identityCount === 0
            ? "No identities found"
            : identityCount && `${identities(identityCount)} will be replaced`}
        </span>
        <SendOrStop chat={chat} state={state} hasModel={!!choice.provider && !!choice.model} />
      </div>

      {state.storedCopy && (
        <StoredCopyDialog
          {...state.storedCopy}
          useLabel="Use the one there"
          onChoose={(choice) => chat.attachments.settleStoredCopy(choice)}
        />
      )}
      {picking && mayPick && (
        <DocumentsPicker
          {...{ documents, attachments, composer }}
          actions={chat.attachments}
          opener={documentsButton}
          onClose={() => setPicking(false)}
        />
      )}
    </div>
  );
}

const NO_MODEL_HINT =
  "No model to ask: the provider listed none, which usually means it did not accept the key. Check it on the Model screen.";

function SendOrStop({ chat, state, hasModel }: { chat: ChatFlow; state: ChatState; hasModel: boolean }) {
  const { step } = state;
  if (step.phase === "checking" || step.phase === "streaming") {
    const stopping = step.phase === "streaming" && step.stopping;
    return (
      <IconButton
        key="stop"
        variant="secondary"
        className="stop"
        icon={Square}
        label={stopping ? "Stopping" : "Stop"}
        busy={stopping}
        onClick={() => chat.stop()}
      />
    );
  }
  return (
    <IconButton
      variant="primary"
      icon={ArrowUp}
      label="Send"
      busy={step.phase === "sending"}
      disabled={!canSend(state) || !hasModel}
      onClick={() => chat.send()}
    />
  );
}
