import { useState } from "react";
import { core } from "../bridge/commands";
import type { Settings, Workspace } from "../bridge/records";
import { Banner, Page, Row, Rows, Segmented, Select } from "../kit";
import { useAction } from "../lib/useAction";
import { useReply } from "../lib/useReply";
import { LOCK_DELAYS, PALETTES, SENSITIVITIES, THEMES } from "./choices";
import { HouseStyleRow } from "./HouseStyleRow";
import { PassphraseRow } from "./PassphraseRow";
import { SearchRow } from "./SearchRow";
import { TermRows } from "./TermRows";
import "./settings.css";

const TERMS_SAVED = "Saved. The terms apply from the next message or document.";

interface SettingsScreenProps {
  vaultPath: string;
  workspace: Workspace | undefined;
  onSaved(settings: Settings): void;
}

export function SettingsScreen({ vaultPath, workspace, onSaved }: SettingsScreenProps) {
  const { value: settings, error: loadError, update } = useReply(core.settingsGet);
  const [status, setStatus] = useState<string>();
  const action = useAction();

  function run(work: () => Promise<unknown>) {
    setStatus(undefined);
    return action.run(work);
  }

  async function save(changes: Partial<Settings>, success = "Saved.") {
    let kept: Settings | undefined;
    await run(async () => {
      const saved = await core.settingsSet(changes);
      update(() => saved);
      setStatus(success);
      onSaved(saved);
      kept = saved;
    });
    return kept;
  }

  return (
    <Page
      title="Settings"
      lead="Vault, locking and what counts as an identity."
      notices={<Banner tone="error">{loadError ?? action.error}</Banner>}
    >
      <Banner tone="status" className="settings-status">
        {status}
      </Banner>
      {settings && (
        <>
          <Rows>
            <AppearanceRows settings={settings} save={save} />
            <HouseStyleRow run={run} />
          </Rows>
          <Rows>
            <Row label="Vault file" detail={vaultPath} />
            <PassphraseRow onStatus={setStatus} />
            <SearchRow workspace={workspace} />
            <LockRow settings={settings} save={save} />
          </Rows>
          <Rows>
            <SensitivityRow settings={settings} save={save} />
            <TermRows
              saved={settings}
              onSave={(terms) => save(terms, TERMS_SAVED)}
              onEdit={() => {
                if (status === TERMS_SAVED) setStatus(undefined);
              }}
            />
          </Rows>
        </>
      )}
    </Page>
  );
}

interface SettingProps {
  settings: Settings;
  save(changes: Partial<Settings>): void;
}

function AppearanceRows({ settings, save }: SettingProps) {
  return (
    <>
      <Row
        label="Light or dark"
        detail="As your computer is set, or always one or the other."
        control={
          <Segmented
            radio
            label="Light or dark"
            choices={THEMES}
            value={settings.theme}
            onChange={(theme) => save({ theme })}
          />
        }
      />
      <Row label="Appearance" detail="Pick a palette; it applies straight away.">
        <Segmented
          radio
          spread
          className="settings-palettes"
          label="Palette"
          choices={PALETTES}
          value={settings.palette}
          onChange={(palette) => save({ palette })}
        />
      </Row>
    </>
  );
}

function LockRow({ settings, save }: SettingProps) {
  return (
    <Row
      label="Lock automatically"
      detail="After this long without using the app, and whenever the computer sleeps. Locking wipes the key from memory; the passphrase opens it again."
      control={
        <Select
          label="Lock after"
          choices={LOCK_DELAYS}
          value={settings.auto_lock_minutes}
          onChange={(minutes) => save({ auto_lock_minutes: minutes })}
        />
      }
    />
  );
}

function SensitivityRow({ settings, save }: SettingProps) {
  return (
    <Row
      label="Detection sensitivity"
      detail="How readily something is taken for a name. Lowering it is recorded in every workspace's audit log."
      control={
        <Select
          label="Detection sensitivity"
          choices={SENSITIVITIES}
          value={settings.sensitivity}
          onChange={(sensitivity) => save({ sensitivity })}
        />
      }
    />
  );
}
