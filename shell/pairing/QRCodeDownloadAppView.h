#pragma once

// The pairing window's download page: the QR code that leads the phone to the companion app. The code
// carries the hub connection's identifier, so it is shown only once the hub has given one.
//
// Main thread only.

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;

class QRCodeDownloadAppView : public QWidget {
    Q_OBJECT

public:
    explicit QRCodeDownloadAppView(QWidget* parent = nullptr);

    // A null image shows no code.
    void setQRCodeImage(const QImage& image);
    bool showsQRCode() const;

    // Called with true for "Installed", false for "Back".
    std::function<void(bool installed)> completion;

private:
    QLabel* m_qrcode;
};
