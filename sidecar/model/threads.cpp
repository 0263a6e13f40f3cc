/*
 * Restarts the program through its own executable once; the variable then found ends the cycle.
 */
#include "model/threads.h"

#include <unistd.h>

#include <cstdlib>

namespace quelmor::model {

void wait_passively(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY")) return;
  setenv("OMP_WAIT_POLICY", "passive", 1);
  execv("/proc/self/exe", argv);
}

}
