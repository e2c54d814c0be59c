/*
 * Looks one level deep in an error's user info for an attached error and recognises a failed
 * gateway by that error's text, not by a code.
 */
#include "foundation/errors/ErrorCustomAIAsistant.h"

#include "foundation/errors/ErrorCustom.h"

namespace ErrorCustom {

ErrorPtr nestedErrorForAIAsistant(const ErrorPtr& error)
{
    return error ? errorFromVariant(error->userInfo().value(kKeyObject)) : nullptr;
}

qint64 statusCodeForAIAsistant(const ErrorPtr& error)
{
    const ErrorPtr nested = nestedErrorForAIAsistant(error);
    if (nested && nested->localizedDescription().contains(QStringLiteral("got 502")))
        return 502;
    return kStatusCodeNotFound;
}

} // namespace ErrorCustom
