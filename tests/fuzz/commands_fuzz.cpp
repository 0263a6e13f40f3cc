// The dispatcher's decoding of every command's arguments, and the command itself, on an open vault.
//
// Input: a byte that picks the command, then the JSON of its arguments. A path is moved into a temporary
// folder and an address onto loopback, where nothing listens; "$workspace", "$conversation" and "$provider"
// stand for the ids of a workspace, a chat and a provider that exist. Commands that open a dialog or start
// a program are left out. Whatever the arguments, the call is answered and the vault opens again.
#include "base/json.h"
#include "base/text.h"
#include "fuzz/support/fuzz.h"
#include "support/test_core.h"

namespace quelmor::fuzz {
namespace {

// A command's position is the byte that picks it, so inserting or removing one in the middle makes
// stored inputs run other commands. With 63 entries, bytes 3 and 66 both pick chat_detect. Adding
// at the end leaves the bytes below 63 as they were, though larger ones shift.
constexpr std::string_view kCommands[] = {"audit_list",
                                          "audit_get",
                                          "audit_verify",
                                          "chat_detect",
                                          "chat_preview",
                                          "chat_send",
                                          "chat_cancel",
                                          "conversation_create",
                                          "conversation_list",
                                          "conversation_get",
                                          "conversation_delete",
                                          "dict_list",
                                          "dict_update",
                                          "dict_split",
                                          "dict_redact",
                                          "dict_link_name",
                                          "dict_never_replace",
                                          "dict_delete",
                                          "dict_delete_all",
                                          "document_add",
                                          "document_reindex",
                                          "document_list",
                                          "document_delete_impact",
                                          "document_delete",
                                          "document_original",
                                          "house_style_get",
                                          "house_style_remove",
                                          "folder_set",
                                          "folder_get",
                                          "folder_check",
                                          "folder_status",
                                          "folder_cancel",
                                          "machine_status",
                                          "provider_add",
                                          "provider_update",
                                          "provider_delete",
                                          "provider_test",
                                          "provider_list",
                                          "redline_open",
                                          "redline_suggest",
                                          "redline_suggest_pdf",
                                          "document_find",
                                          "search_index",
                                          "search_status",
                                          "settings_get",
                                          "settings_set",
                                          "vault_touch",
                                          "vault_list",
                                          "vault_forget",
                                          "vault_status",
                                          "vault_open",
                                          "vault_create",
                                          "vault_lock",
                                          "vault_passphrase_change",
                                          "vault_recovery_key_new",
                                          "vault_recovery_status",
                                          "vault_reset_options",
                                          "vault_reset_with_recovery_key",
                                          "workspace_create",
                                          "workspace_update",
                                          "workspace_delete",
                                          "workspace_list",
                                          "document_same"};

// One World serves all inputs of a process, so what a command changes is still there for the next,
// and a failure may depend on inputs that ran before it. The two ids are read once, in the
// constructor: if an input deletes the chat or the provider, they go on being filled in and then
// stand for something that is gone.
struct World {
  test::TestCore core;
  std::string conversation_id;
  std::string provider_id;

  World() {
    // The chat and the provider are made with the same commands that are being fuzzed. core is
    // declared first, so it is ready here and its workspace can hold the chat.
    conversation_id = core.call("conversation_create", {{"workspace_id", core.workspace_id}})["id"].text();
    provider_id = core.call("provider_add", {{"name", "Local"},
                                             {"kind", "openai_compatible"},
                                             {"base_url", "http://127.0.0.1:9/v1"},
                                             {"region", "eu"},
                                             {"terms", ""},
                                             {"zero_retention", false},
                                             {"api_key", "key"}})["id"]
                      .text();
    test::write_file(core.folder / "files" / "note.txt", "Write to Zoë Smith at zoe@example.com.");
  }

  // Paths stay in the temporary folder, addresses on loopback, and the named ids are filled in.
  void confine(json::Value& value, std::string_view key = {}) {
    // Walks the whole value and changes it in place. Numbers, booleans and nulls pass as they are.
    if (auto* object = value.get_if<json::Object>()) {
      for (auto& [name, member] : *object) confine(member, name);
    } else if (auto* array = value.get_if<json::Array>()) {
      // Items take the key of the array that holds them, so both strings in {"path": ["a", "b"]}
      // are treated as paths.
      for (json::Value& item : *array) confine(item, key);
    } else if (auto* text = value.get_if<std::string>()) {
      // The key is looked at before the text, so "$workspace" under "path" becomes a path and no
      // id. Nothing of the given path remains: its hash picks one of eight names, and equal texts
      // get the same one, which lets a later command find what an earlier one made. A base_url
      // keeps just its length modulo 3, so "x" ends in 1. Elsewhere a placeholder counts only if
      // it is the entire string.
      if (key == "path") {
        *text = (core.folder / "files" / std::to_string(std::hash<std::string>{}(*text) % 8)).string();
      } else if (key == "base_url") {
        *text = "http://127.0.0.1:9/" + std::to_string(text->size() % 3);
      } else if (*text == "$workspace") {
        *text = core.workspace_id;
      } else if (*text == "$conversation") {
        *text = conversation_id;
      } else if (*text == "$provider") {
        *text = provider_id;
      }
    }
  }

  // Puts the World back for the next input: its own vault has to be open, whichever command has
  // just run. An input may have locked it, or opened or created another one.
  void reopen() {
    core.settle();
    const auto status = core.call("vault_status");
    // An answer in which "open" is missing or no boolean counts as not open. The path is compared
    // as well, because an open vault may be one that an input made.
    if (status["open"].get_if<bool>() && *status["open"].get_if<bool>() &&
        status["path"].text() == core.vault_folder.string()) {
      return;
    }
    // Another vault is open at this point, as the World's own has returned above. It is locked
    // before the World's is unlocked; if none is open, this step is skipped.
    if (status["open"].get_if<bool>() && *status["open"].get_if<bool>()) core.call("vault_lock");
    core.unlock();
  }
};

// Never destroyed: at exit it would outlive the database library.
World& world() {
  // Built when the first input arrives and kept from then on, so the cost of making a vault is
  // paid once and not for each input. The static pointer keeps the object reachable, so a leak
  // checker does not report it.
  static World* made = new World;
  return *made;
}

}

// Gives well-formed inputs to start from, each paired with its command's name, since random bytes
// would seldom form JSON with the member names that a command expects.
Seeds seeds() {
  const auto call = [](std::string_view command, std::string_view args) {
    // The command has to be spelled as in kCommands. A name that is not there gives 63, which the
    // modulus in LLVMFuzzerTestOneInput turns into 0, and the seed would run audit_list.
    const size_t index = std::ranges::find(kCommands, command) - std::begin(kCommands);
    // Builds the layout that LLVMFuzzerTestOneInput takes apart: chat_detect has index 3, so its
    // seed is the byte 3 followed directly by the JSON. One byte is enough for an index of up to
    // 255.
    return std::pair{std::string(command), text::concat(char(index), args)};
  };
  // Placeholders stand in for the ids because these are read anew in each process; confine() fills
  // them in when the input runs.
  return {
      call("audit_list", R"({"workspace_id":"$workspace","limit":5})"),
      call("audit_get", R"({"workspace_id":"$workspace","id":1})"),
      call("chat_detect", R"({"workspace_id":"$workspace","text":"Ask Zoë Smith at zoe@example.com"})"),
      call("chat_preview",
           R"({"conversation_id":"$conversation","text":"Does Acme Widgets Ltd owe +44 20 7946 0958?"})"),
      call(
          "chat_send",
          R"({"conversation_id":"$conversation","text":"Hi John Public","provider_id":"$provider","model":"m"})"),
      call("conversation_get", R"({"id":"$conversation"})"),
      call("dict_list", R"({"workspace_id":"$workspace","with_usage":true})"),
      call("dict_redact", R"({"workspace_id":"$workspace","value":"Zoë Smith","type":"PERSON"})"),
      call("dict_link_name",
           R"({"workspace_id":"$workspace","value":"Zoë","type":"PERSON","entity_id":"x"})"),
      call(
          "dict_update",
          R"({"workspace_id":"$workspace","entity_id":"x","canonical_value":"A B","aliases":["A"],"description":"d","name":{"title":"Dr","first":"A","middle":null,"last":"B","suffix":null}})"),
      call("dict_never_replace", R"({"workspace_id":"$workspace","text":"Acme","never_replace":["Acme"]})"),
      call("document_add", R"({"workspace_id":"$workspace","path":"note.txt"})"),
      call("document_find",
           R"({"workspace_id":"$workspace","query":"rent AND \"tenant\" OR -x*","limit":3})"),
      call("folder_set", R"({"workspace_id":"$workspace","path":"folder","keep_copies":true})"),
      call(
          "provider_add",
          R"({"name":"P","kind":"anthropic","base_url":"x","region":"eu","terms":"none","zero_retention":false,"api_key":"k"})"),
      call("provider_update", R"({"id":"$provider","name":"Q","base_url":null,"api_key":"k2"})"),
      call("provider_test", R"({"id":"$provider"})"),
      call("redline_open", R"({"workspace_id":"$workspace","document_id":"d"})"),
      call("settings_set", R"({"auto_lock_minutes":5,"theme":"dark"})"),
      call("vault_open", R"({"path":"other","passphrase":"wrong horse"})"),
      call("vault_create", R"({"path":"new","passphrase":"a new long passphrase"})"),
      call("vault_passphrase_change", R"({"current":"wrong","new":"another one"})"),
      call("vault_reset_with_recovery_key", R"({"path":"v","recovery_key":"AAAA-BBBB","passphrase":"p"})"),
      call(
          "workspace_create",
          R"({"name":"Acme","colour":"#336699","policy":{"allowed_providers":[],"local_only":false,"tier_ceiling":2,"hosted_tools":"web_search","detection_categories":["person"],"always_replace":["Falcon"],"never_replace":[],"memory_extraction":true,"retention_days":30}})"),
      call(
          "workspace_update",
          R"({"id":"$workspace","name":"Personal","colour":"#000000","policy":{"detection_categories":[]}})"),
      call("workspace_delete", R"({"id":"$workspace","confirm_name":"Personal"})"),
  };
}

}

// libFuzzer calls this again and again in one process and expects 0 back. An input passes through
// four steps: pick the command, confine its arguments, dispatch them, and bring the vault back for
// the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor;
  using namespace quelmor::fuzz;
  Choices choices(text_of(data, size));
  // The modulus gives each byte value a command, so no input is wasted on an index outside the
  // list.
  const std::string_view command = kCommands[choices.byte() % std::size(kCommands)];
  // Has to come after byte(), so that the command's byte is not taken for the start of the JSON.
  const std::string_view args = choices.rest();
  World& here = world();

  std::string payload;
  try {
    // Confining needs the parsed value, so arguments that parse are written out again from it and
    // reach the dispatcher in the form that dump() gives them.
    json::Value value = json::parse(args);
    here.confine(value);
    payload = json::dump(json::Object{{"args", std::move(value)}});
  } catch (const json::Error&) {
    // Text that does not parse is wrapped as it stands and not dropped, so that the dispatcher's
    // own handling of a malformed request is tried too.
    payload = text::concat(R"({"args":)", args, "}");
  }
  // Goes to the dispatcher directly, since the payload may be broken JSON that could not be passed
  // as a value. No exception is caught from here on, so one that escapes a command ends the run as
  // a finding.
  const auto reply = here.core.core.dispatcher().dispatch(here.core.state, command, payload);
  // A refusal is as good an answer as a success, as long as its body parses. Replies of kind Bytes
  // carry raw data and are exempt.
  if (reply.kind != commands::Reply::Kind::Bytes) {
    expect(json::try_read<json::Value>(reply.body).has_value(), "a reply is JSON");
  }
  // Done for each input, so that trouble in opening the vault again shows up with the input that
  // led to it and not with the one after.
  here.reopen();
  return 0;
}
