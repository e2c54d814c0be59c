/*
 * Builds the page once, in the constructor: title, wrapping hint, pairing QR code, then a row with
 * Back and the help link. A click on Back is all it reports to its owner, through completion, so
 * the owner decides what follows.
 */
#include "shell/pairing/QRCodeConnectionView.h"

#include "foundation/text/StringAdditions.h"
#include "shell/pairing/PairingStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

QRCodeConnectionView::QRCodeConnectionView(const QImage& pairingQRCode, QWidget* parent)
    : QWidget(parent)
{
    using StringAdditions::localized;
    setObjectName(QStringLiteral("QRCodeConnectionView"));
    setAutoFillBackground(true);
    // The selector names the class, so the labels and buttons inside do not take over this
    // background.
    setStyleSheet(QStringLiteral("QRCodeConnectionView { background: %1; }").arg(PairingStyle::kBackground));

    auto* title = new QLabel(localized(QStringLiteral("MLS_MobileConnectToPC")));
    title->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(localized(QStringLiteral("MLS_UseMobileAppConnectPCByQRCode")));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    auto* qrcode = new QLabel;
    qrcode->setPixmap(QPixmap::fromImage(pairingQRCode));
    qrcode->setAlignment(Qt::AlignCenter);
    auto* back = PairingStyle::roundButton(
        localized(QStringLiteral("MLS_Back")), QStringLiteral("white"), PairingStyle::kBlue);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, [this] {
        // Looked up at the click, so the owner may set it after construction; calling an empty
        // std::function would throw.
        if (completion)
            completion();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(PairingStyle::helpLink(QStringLiteral("MLS_HowToUse")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PairingStyle::testMarker(), 0, Qt::AlignRight);
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addWidget(qrcode, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
}
