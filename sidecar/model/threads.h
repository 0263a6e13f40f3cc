// The model's threads wait for work without spinning. The OpenMP runtime reads its waiting policy once,
// as the program is loaded, so the program starts itself again with the policy set: spinning threads on
// cores that other programs use made each sequence many times slower.
#pragma once

namespace quelmor::model {

// Call first in main. Returns only when the policy is set, or starting again failed.
void wait_passively(char** argv);

}
