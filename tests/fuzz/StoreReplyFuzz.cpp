// Feeds arbitrary bytes to the reader of the store's look-up reply, as a hostile store could answer,
// against versions of its own making: a version is never newer than itself, and of two versions at
// most one is newer than the other.

#include "foundation/text/NumericVersionOrder.h"
#include "shell/support/CXSupportController.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CXSupportController::storeOffersNewerVersion(bytes, QStringLiteral("2.0.9"));

    const qsizetype split = bytes.indexOf('\n');
    const QString first = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString second = QString::fromUtf8(split < 0 ? QByteArray() : bytes.mid(split + 1));
    const auto offering = [](const QString& version) {
        const QJsonObject result {{QStringLiteral("version"), version}};
        return QJsonDocument(
            QJsonObject {{QStringLiteral("resultCount"), 1}, {QStringLiteral("results"), QJsonArray {result}}})
            .toJson();
    };
    if (CXSupportController::storeOffersNewerVersion(offering(first), first))
        std::abort();
    if (CXSupportController::storeOffersNewerVersion(offering(first), second)
        && CXSupportController::storeOffersNewerVersion(offering(second), first))
        std::abort();
    if (NumericVersionOrder::compare(first, second) != -NumericVersionOrder::compare(second, first))
        std::abort();
    return 0;
}
