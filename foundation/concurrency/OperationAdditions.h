#pragma once

// A cancel mark that an operation's owner sets and the operation reads between its steps, apart from
// the queue's own cancellation (Operation::cancel). Either side may run on any thread.

#include "platform/core/Operation.h"

namespace OperationAdditions {

void setInternalCancel(Operation& operation, bool internalCancel);

// False until set.
bool internalCancel(const Operation& operation);

} // namespace OperationAdditions
