import { useEffect, useRef, useState } from "react";
import { core } from "../bridge/commands";
import type { ConversationSummary, ProviderRecord, Workspace } from "../bridge/records";
import { DEFAULT_MODELS } from "./kinds";

interface Chosen {
  providerId?: string;
  model?: string;
}

const NO_MODELS: string[] = [];

/** `allowedIds` is empty when the workspace allows every provider. */
export function isAllowed({ id }: ProviderRecord, allowedIds: string[]): boolean {
  return allowedIds.length === 0 || allowedIds.includes(id);
}

/** The wanted provider, else the first; if the workspace forbids that one, the first it allows. */
export function pickProvider(
  providers: ProviderRecord[],
  wantedId: string | undefined,
  allowedIds: string[],
) {
  const wanted = providers.find(({ id }) => id === wantedId) ?? providers[0];
  if (!wanted || isAllowed(wanted, allowedIds)) return wanted;
  return providers.find((provider) => isAllowed(provider, allowedIds)) ?? wanted;
}

/** The provider and model that answer, in the chat and in redline alike. */
export function useModelChoice(providers: ProviderRecord[], workspace: Workspace | undefined) {
  const [chosen, setChosen] = useState<Chosen>({});
  const [offered, setOffered] = useState({ providerId: "", models: NO_MODELS });
  const remembered = useRef<Chosen>({});

  const allowedIds = workspace?.policy.allowed_providers.map((allowed) => allowed.provider_id) ?? [];
  const provider = pickProvider(providers, chosen.providerId, allowedIds);
  if (provider?.id !== chosen.providerId) setChosen({ providerId: provider?.id });

  useEffect(() => {
    if (!provider) return;
    const { id: providerId, kind } = provider;
    let stillSelected = true;
    const settle = (models: string[]) => {
      if (!stillSelected) return;
      const lastUsed = remembered.current.providerId === providerId ? remembered.current.model : undefined;
      setOffered({ providerId, models });
      setChosen(({ model = DEFAULT_MODELS[kind] }) => ({
        providerId,
        model: [lastUsed, model].find((name) => name && models.includes(name)) ?? models[0],
      }));
    };
    core.providerTest({ id: providerId }).then(
      ({ models }) => settle(models),
      () => settle(NO_MODELS),
    );
    return () => {
      stillSelected = false;
    };
  }, [provider]);

  return {
    /** Undefined only when the vault has no provider. */
    provider,
    allowedIds,
    model: chosen.model ?? (provider ? DEFAULT_MODELS[provider.kind] : ""),
    /** Empty until the provider has said, and when it could not. */
    models: offered.providerId === provider?.id ? offered.models : NO_MODELS,
    /** The provider has said which models it offers, or failed to. */
    asked: offered.providerId === provider?.id,
    selectProvider: (providerId: string) => setChosen({ providerId }),
    selectModel(model: string) {
      remembered.current = { providerId: provider?.id, model };
      setChosen(remembered.current);
    },
    /** Goes back to the provider and model that a conversation last used, if it still may. */
    resume({ provider_id: providerId, model_id: model }: ConversationSummary) {
      if (!providerId || pickProvider(providers, providerId, allowedIds)?.id !== providerId) return;
      if (model) remembered.current = { providerId, model };
      setChosen((old) => (model || old.providerId !== providerId ? { providerId, model } : old));
    },
  };
}
