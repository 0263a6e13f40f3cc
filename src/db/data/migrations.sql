-- The schema, as the steps that lead to it. A vault's user_version is the number of its last step.
-- Vaults exist at every version, so a step never changes: add one.

-- step 1
CREATE TABLE workspace (
  id          TEXT PRIMARY KEY,
  name        TEXT NOT NULL,
  colour      TEXT NOT NULL,
  policy      TEXT NOT NULL,
  created_at  TEXT NOT NULL,
  archived_at TEXT
);
CREATE TABLE setting (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

-- step 2
CREATE TABLE entity (
  id              TEXT PRIMARY KEY,
  workspace_id    TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  type            TEXT NOT NULL,
  n               INTEGER NOT NULL,
  token           TEXT NOT NULL,
  canonical_value TEXT NOT NULL,
  created_at      TEXT NOT NULL,
  retired_at      TEXT
);
CREATE UNIQUE INDEX entity_token_per_workspace ON entity (workspace_id, token);
CREATE UNIQUE INDEX entity_number_per_type ON entity (workspace_id, type, n);
CREATE INDEX entity_by_workspace ON entity (workspace_id);
CREATE TABLE entity_alias (
  entity_id    TEXT NOT NULL REFERENCES entity(id) ON DELETE CASCADE,
  workspace_id TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  value        TEXT NOT NULL,
  value_key    TEXT NOT NULL,
  source       TEXT NOT NULL,
  confirmed    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (entity_id, value_key)
);
-- One value resolves to one entry, which keeps its placeholder the same throughout the workspace.
CREATE UNIQUE INDEX entity_alias_key_per_workspace ON entity_alias (workspace_id, value_key);

-- step 3
CREATE TABLE provider (
  id             TEXT PRIMARY KEY,
  name           TEXT NOT NULL,
  kind           TEXT NOT NULL,
  base_url       TEXT,
  region         TEXT NOT NULL,
  terms          TEXT NOT NULL,
  zero_retention INTEGER NOT NULL DEFAULT 0,
  key_ciphertext TEXT NOT NULL,
  created_at     TEXT NOT NULL
);
CREATE TABLE conversation (
  id                TEXT PRIMARY KEY,
  workspace_id      TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  title             TEXT NOT NULL,
  provider_id       TEXT REFERENCES provider(id),
  model_id          TEXT,
  created_at        TEXT NOT NULL,
  updated_at        TEXT NOT NULL,
  parent_message_id TEXT
);
CREATE INDEX conversation_by_workspace ON conversation (workspace_id, updated_at DESC);
CREATE TABLE message (
  id              TEXT PRIMARY KEY,
  conversation_id TEXT NOT NULL REFERENCES conversation(id) ON DELETE CASCADE,
  workspace_id    TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  role            TEXT NOT NULL,
  content_real    TEXT NOT NULL,
  content_sent    TEXT,
  tokens_in       INTEGER,
  tokens_out      INTEGER,
  audit_id        TEXT,
  created_at      TEXT NOT NULL
);
CREATE INDEX message_by_conversation ON message (conversation_id, created_at, id);

-- step 4
CREATE TABLE audit (
  id              INTEGER PRIMARY KEY,
  ts              TEXT NOT NULL,
  workspace_id    TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  conversation_id TEXT,
  message_id      TEXT,
  provider_id     TEXT,
  model           TEXT NOT NULL,
  region          TEXT NOT NULL,
  terms           TEXT NOT NULL,
  payload_sent    TEXT NOT NULL,
  context         TEXT NOT NULL,
  replaced        TEXT NOT NULL,
  passed_clear    TEXT NOT NULL,
  status          TEXT NOT NULL,
  status_reason   TEXT,
  outcome         TEXT,
  outcome_reason  TEXT,
  response_hash   TEXT,
  prev_hash       TEXT NOT NULL,
  entry_hash      TEXT NOT NULL
);
CREATE INDEX audit_by_workspace ON audit (workspace_id, id);

-- step 5
CREATE TABLE document (
  id               TEXT PRIMARY KEY,
  workspace_id     TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  name             TEXT NOT NULL,
  mime             TEXT NOT NULL,
  size             INTEGER NOT NULL,
  pages            INTEGER,
  blob_id          TEXT NOT NULL,
  tier             INTEGER NOT NULL DEFAULT 1,
  identities_found INTEGER NOT NULL DEFAULT 0,
  created_at       TEXT NOT NULL,
  indexed_at       TEXT
);
CREATE INDEX document_by_workspace ON document (workspace_id, created_at);
CREATE TABLE chunk (
  id             TEXT PRIMARY KEY,
  document_id    TEXT NOT NULL REFERENCES document(id) ON DELETE CASCADE,
  workspace_id   TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  ordinal        INTEGER NOT NULL,
  page           INTEGER,
  text_real      TEXT NOT NULL,
  text_tokenized TEXT NOT NULL
);
CREATE INDEX chunk_by_document ON chunk (workspace_id, document_id, ordinal);
CREATE VIRTUAL TABLE chunk_fts USING fts5(
  text_real, chunk_id UNINDEXED, workspace_id UNINDEXED, tokenize = 'unicode61 remove_diacritics 2'
);
-- A deleted passage's words leave the index at once, instead of being marked as deleted.
INSERT INTO chunk_fts (chunk_fts, rank) VALUES ('secure-delete', 1);
CREATE TRIGGER chunk_fts_insert AFTER INSERT ON chunk BEGIN
  INSERT INTO chunk_fts (text_real, chunk_id, workspace_id) VALUES (new.text_real, new.id, new.workspace_id);
END;
CREATE TRIGGER chunk_fts_delete AFTER DELETE ON chunk BEGIN
  DELETE FROM chunk_fts WHERE chunk_id = old.id;
END;

-- step 6
DROP TABLE chunk_fts;
CREATE VIRTUAL TABLE chunk_fts USING fts5(
  text_real, chunk_id UNINDEXED, workspace_id UNINDEXED, tokenize = 'porter unicode61 remove_diacritics 2'
);
INSERT INTO chunk_fts (chunk_fts, rank) VALUES ('secure-delete', 1);
INSERT INTO chunk_fts (text_real, chunk_id, workspace_id) SELECT text_real, id, workspace_id FROM chunk;

-- step 7
ALTER TABLE entity ADD COLUMN description TEXT;

-- step 8
CREATE TABLE chunk_embedding (
  chunk_id     TEXT NOT NULL REFERENCES chunk(id) ON DELETE CASCADE,
  workspace_id TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  model        TEXT NOT NULL,
  vector       BLOB NOT NULL,
  PRIMARY KEY (chunk_id, model)
);
CREATE INDEX chunk_embedding_by_model ON chunk_embedding (workspace_id, model);

-- step 9
CREATE TABLE workspace_folder (
  workspace_id TEXT PRIMARY KEY REFERENCES workspace(id) ON DELETE CASCADE,
  path         TEXT NOT NULL,
  keep_copies  INTEGER NOT NULL DEFAULT 1,
  checked_at   TEXT
);
ALTER TABLE document ADD COLUMN source_path TEXT;
ALTER TABLE document ADD COLUMN source_modified INTEGER;
ALTER TABLE document ADD COLUMN source_hash TEXT;
CREATE INDEX document_by_source ON document (workspace_id, source_path);

-- step 10
ALTER TABLE entity ADD COLUMN name TEXT;
ALTER TABLE entity ADD COLUMN merged_into TEXT;
ALTER TABLE entity ADD COLUMN kept_apart INTEGER NOT NULL DEFAULT 0;
CREATE TABLE entity_form (
  entity_id    TEXT NOT NULL REFERENCES entity(id) ON DELETE CASCADE,
  workspace_id TEXT NOT NULL REFERENCES workspace(id) ON DELETE CASCADE,
  value        TEXT NOT NULL,
  value_key    TEXT NOT NULL,
  PRIMARY KEY (entity_id, value_key)
);
CREATE INDEX entity_form_by_workspace ON entity_form (workspace_id);
CREATE INDEX entity_by_merged ON entity (workspace_id, merged_into);

-- step 11
CREATE INDEX chunk_document_by_id ON chunk (id, workspace_id, document_id);

-- step 12
ALTER TABLE document ADD COLUMN reader INTEGER NOT NULL DEFAULT 1;

-- step 13
ALTER TABLE document ADD COLUMN weak_values TEXT;

-- step 14
ALTER TABLE document ADD COLUMN source_modified_ns INTEGER;
ALTER TABLE message ADD COLUMN ending TEXT;

-- step 15
-- A passage's workspace is a word of the index, so that a search reads that workspace's rows alone.
DROP TABLE chunk_fts;
CREATE VIRTUAL TABLE chunk_fts USING fts5(
  text_real, chunk_id UNINDEXED, workspace, tokenize = 'porter unicode61 remove_diacritics 2'
);
INSERT INTO chunk_fts (chunk_fts, rank) VALUES ('secure-delete', 1);
INSERT INTO chunk_fts (rowid, text_real, chunk_id, workspace)
  SELECT rowid, text_real, id, replace(workspace_id, '-', '') FROM chunk;
DROP TRIGGER chunk_fts_insert;
CREATE TRIGGER chunk_fts_insert AFTER INSERT ON chunk BEGIN
  INSERT INTO chunk_fts (text_real, chunk_id, workspace)
  VALUES (new.text_real, new.id, replace(new.workspace_id, '-', ''));
END;
-- A dictionary is listed in order straight from its indexes.
CREATE INDEX entity_by_age ON entity (workspace_id, created_at, id);
CREATE INDEX entity_alias_by_entity ON entity_alias (workspace_id, entity_id, value);

-- step 16
-- A document or workspace stored or removed a step at a time: until it is finished it is listed nowhere,
-- and what is left of it goes at the next open.
ALTER TABLE document ADD COLUMN pending INTEGER NOT NULL DEFAULT 0;
ALTER TABLE workspace ADD COLUMN pending INTEGER NOT NULL DEFAULT 0;

-- step 17
CREATE INDEX audit_unfinished ON audit (id) WHERE status = 'sent' AND outcome IS NULL;

-- step 18
-- A document read again keeps its id: the new reading's passages are stored beside the current ones a few
-- at a time, and seen nowhere until the document's generation becomes theirs. `reading` is set while
-- passages of another generation may be left, to be removed.
ALTER TABLE chunk ADD COLUMN generation INTEGER NOT NULL DEFAULT 0;
ALTER TABLE document ADD COLUMN generation INTEGER NOT NULL DEFAULT 0;
ALTER TABLE document ADD COLUMN reading INTEGER;
DROP INDEX chunk_by_document;
CREATE INDEX chunk_by_document ON chunk (workspace_id, document_id, generation, ordinal);
DROP INDEX chunk_document_by_id;
CREATE INDEX chunk_document_by_id ON chunk (id, workspace_id, document_id, generation);

-- step 19
-- The index stems by the algorithm that names and queries are stemmed by, so a search never reads
-- passages back to stem them again.
DROP TABLE chunk_fts;
CREATE VIRTUAL TABLE chunk_fts USING fts5(
  text_real, chunk_id UNINDEXED, workspace, tokenize = 'snowball unicode61 remove_diacritics 2'
);
INSERT INTO chunk_fts (chunk_fts, rank) VALUES ('secure-delete', 1);
INSERT INTO chunk_fts (rowid, text_real, chunk_id, workspace)
  SELECT rowid, text_real, id, replace(workspace_id, '-', '') FROM chunk;

-- step 20
-- A passage's words are numbered in the index as the passage is in its table, so that a search learns whose
-- words it found from the index of passages by document, which now holds their ids, without reading the
-- passages back. Those numbered otherwise before are numbered again.
CREATE TEMP TABLE renumbered AS
  SELECT f.rowid AS was, c.rowid AS row, c.text_real, c.id, c.workspace_id
  FROM chunk_fts f JOIN chunk c ON c.id = f.chunk_id WHERE f.rowid <> c.rowid;
DELETE FROM chunk_fts WHERE rowid IN (SELECT was FROM renumbered);
INSERT OR REPLACE INTO chunk_fts (rowid, text_real, chunk_id, workspace)
  SELECT row, text_real, id, replace(workspace_id, '-', '') FROM renumbered;
DROP TABLE renumbered;
DROP TRIGGER chunk_fts_insert;
CREATE TRIGGER chunk_fts_insert AFTER INSERT ON chunk BEGIN
  INSERT OR REPLACE INTO chunk_fts (rowid, text_real, chunk_id, workspace)
  VALUES (new.rowid, new.text_real, new.id, replace(new.workspace_id, '-', ''));
END;
DROP INDEX chunk_by_document;
CREATE INDEX chunk_by_document ON chunk (workspace_id, document_id, generation, ordinal, id);

-- step 21
-- A vector names its passage's document, so that reading a workspace's vectors looks up no passage. Vectors
-- stored before name none until the upkeep fills them in, and meanwhile their passages are looked up.
ALTER TABLE chunk_embedding ADD COLUMN document_id TEXT;
INSERT INTO setting (key, value) SELECT 'search_index.vectors_unnamed', '1' WHERE EXISTS (SELECT 1 FROM chunk_embedding);
