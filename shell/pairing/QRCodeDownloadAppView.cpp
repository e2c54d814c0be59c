/*
 * Lays out the download page once and leaves only its QR code to change later. setQRCodeImage
 * fills or clears the code's label, and showsQRCode reads the answer back from that label, so no
 * separate flag has to be kept in step. Both buttons end in the one completion callback, told
 * apart by its argument.
 */
#include "shell/pairing/QRCodeDownloadAppView.h"

#include "foundation/text/StringAdditions.h"
#include "shell/pairing/ImageQRCode.h"
#include "shell/pairing/PairingStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

QRCodeDownloadAppView::QRCodeDownloadAppView(QWidget* parent)
    : QWidget(parent)
    , m_qrcode(new QLabel)
{
    using StringAdditions::localized;
    setObjectName(QStringLiteral("QRCodeDownloadAppView"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QRCodeDownloadAppView { background: %1; }").arg(PairingStyle::kBackground));

    auto* title = new QLabel(localized(QStringLiteral("MLS_DownloadLorimelApp")));
    title->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(localized(QStringLiteral("MLS_PlzDownloadByQRCode")));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    // The fixed size reserves the place of the code while none is shown, so the page does not
    // shift when it arrives.
    m_qrcode->setFixedSize(ImageQRCode::kImageSize, ImageQRCode::kImageSize);
    m_qrcode->setAlignment(Qt::AlignCenter);

    auto* installed = PairingStyle::roundButton(
        localized(QStringLiteral("MLS_Installed")), PairingStyle::kBlue, QStringLiteral("white"));
    installed->setObjectName(QStringLiteral("installed"));
    auto* back = PairingStyle::roundButton(
        localized(QStringLiteral("MLS_Back")), QStringLiteral("white"), PairingStyle::kBlue);
    back->setObjectName(QStringLiteral("back"));
    connect(installed, &QPushButton::clicked, this, [this] {
        if (completion)
            completion(true);
    });
    connect(back, &QPushButton::clicked, this, [this] {
        if (completion)
            completion(false);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(installed);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PairingStyle::testMarker(), 0, Qt::AlignRight);
    layout->addWidget(title);
    layout->addWidget(hint);
    // The label was created without a parent; adding it to the page's layout makes the page its
    // owner.
    layout->addWidget(m_qrcode, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addWidget(PairingStyle::helpLink(QStringLiteral("MLS_HowToUse")), 0, Qt::AlignHCenter);
}

void QRCodeDownloadAppView::setQRCodeImage(const QImage& image)
{
    // An empty pixmap clears the label, after which showsQRCode returns false.
    m_qrcode->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

bool QRCodeDownloadAppView::showsQRCode() const
{
    return !m_qrcode->pixmap().isNull();
}
