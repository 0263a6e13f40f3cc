// Each file of this folder holds the commands of one area, and adds them to the dispatcher.
#pragma once

#include "commands/dispatcher.h"

namespace quelmor::commands {

void add_chat_commands(Dispatcher& dispatcher);
void add_conversation_commands(Dispatcher& dispatcher);
void add_redline_commands(Dispatcher& dispatcher);
void add_dict_commands(Dispatcher& dispatcher);
void add_document_commands(Dispatcher& dispatcher);
void add_folder_commands(Dispatcher& dispatcher);
void add_search_commands(Dispatcher& dispatcher);
void add_machine_commands(Dispatcher& dispatcher);
void add_provider_commands(Dispatcher& dispatcher);
void add_audit_commands(Dispatcher& dispatcher);
void add_export_commands(Dispatcher& dispatcher);
void add_settings_commands(Dispatcher& dispatcher);
void add_vault_commands(Dispatcher& dispatcher);
void add_workspace_commands(Dispatcher& dispatcher);

}
