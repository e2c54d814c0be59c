#pragma once

// The pairing window's connecting page for a user with the companion app: the pairing QR code to scan
// with the app while the window keeps trying to reach the pen.
//
// Main thread only.

#include <QImage>
#include <QWidget>

#include <functional>

class QRCodeConnectionView : public QWidget {
    Q_OBJECT

public:
    explicit QRCodeConnectionView(const QImage& pairingQRCode, QWidget* parent = nullptr);

    // Called for "Back".
    std::function<void()> completion;
};
