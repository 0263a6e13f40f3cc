-- See changes.h. Everything here is temporary: the vault's file does not change.

CREATE TEMP TABLE change_log (
  number INTEGER PRIMARY KEY,
  nonce INTEGER NOT NULL DEFAULT (random()),
  workspace_id TEXT NOT NULL,
  entity_id TEXT -- NULL for a change of the workspace's own row
);

-- The row that stamps the time before the first change.
INSERT INTO change_log (workspace_id) VALUES ('');

CREATE TEMP TRIGGER change_log_trimmed AFTER INSERT ON change_log WHEN NEW.number % 10000 = 0
BEGIN DELETE FROM change_log WHERE number < NEW.number - 20000; END;

CREATE TEMP TRIGGER log_workspace_changed AFTER UPDATE ON main.workspace
BEGIN INSERT INTO change_log (workspace_id) VALUES (NEW.id); END;

CREATE TEMP TRIGGER log_workspace_removed AFTER DELETE ON main.workspace
BEGIN INSERT INTO change_log (workspace_id) VALUES (OLD.id); END;

CREATE TEMP TRIGGER log_entity_added AFTER INSERT ON main.entity
BEGIN INSERT INTO change_log (workspace_id, entity_id) VALUES (NEW.workspace_id, NEW.id); END;

CREATE TEMP TRIGGER log_entity_changed AFTER UPDATE ON main.entity
BEGIN INSERT INTO change_log (workspace_id, entity_id) VALUES (NEW.workspace_id, NEW.id); END;

CREATE TEMP TRIGGER log_alias_added AFTER INSERT ON main.entity_alias
BEGIN INSERT INTO change_log (workspace_id, entity_id) VALUES (NEW.workspace_id, NEW.entity_id); END;

CREATE TEMP TRIGGER log_alias_changed AFTER UPDATE ON main.entity_alias
BEGIN INSERT INTO change_log (workspace_id, entity_id) VALUES (NEW.workspace_id, NEW.entity_id); END;

CREATE TEMP TRIGGER log_alias_removed AFTER DELETE ON main.entity_alias
BEGIN INSERT INTO change_log (workspace_id, entity_id) VALUES (OLD.workspace_id, OLD.entity_id); END;

CREATE TEMP TRIGGER log_form_added AFTER INSERT ON main.entity_form
BEGIN INSERT INTO change_log (workspace_id, entity_id) VALUES (NEW.workspace_id, NEW.entity_id); END;

CREATE TEMP TRIGGER log_form_changed AFTER UPDATE ON main.entity_form
BEGIN INSERT INTO change_log (workspace_id, entity_id) VALUES (NEW.workspace_id, NEW.entity_id); END;

CREATE TEMP TRIGGER log_form_removed AFTER DELETE ON main.entity_form
BEGIN INSERT INTO change_log (workspace_id, entity_id) VALUES (OLD.workspace_id, OLD.entity_id); END;
