// The database library's memory, overwritten as it is freed, so that decrypted pages and the rows read from
// them do not linger in the process after use, or after the vault has locked.
#pragma once

namespace quelmor::db {

// Takes effect only before the library's first use; later calls do nothing. Any thread may call it.
void wipe_freed_memory();

}
