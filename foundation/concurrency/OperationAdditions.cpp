/*
 * Keeps the cancel mark as a value associated with the operation under a private key, so the
 * operation class needs no field for it.
 */
#include "foundation/concurrency/OperationAdditions.h"

namespace OperationAdditions {
namespace {

const QString kInternalCancelKey = QStringLiteral("internalCancel");

} // namespace

void setInternalCancel(Operation& operation, bool internalCancel)
{
    operation.setAssociatedValue(kInternalCancelKey, internalCancel);
}

bool internalCancel(const Operation& operation)
{
    return operation.associatedValue(kInternalCancelKey).toBool();
}

} // namespace OperationAdditions
