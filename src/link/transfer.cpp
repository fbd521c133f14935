#include "link/transfer.h"

namespace analyzer {

// The transfer comes with the serial link; until then it does nothing.
void TransferCommand(core::ProgramState&) {}

}  // namespace analyzer
