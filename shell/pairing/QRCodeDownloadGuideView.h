#pragma once

// The pairing window's first page for a user without a paired pen: has the phone the companion app?
// "Installed" leads to the connecting page, "Not installed" to the download page; below, the tutorial
// panel lets the user skip straight to the pairing QR code.
//
// Main thread only.

#include <QWidget>

#include <functional>

class QCheckBox;

class QRCodeDownloadGuideView : public QWidget {
    Q_OBJECT

public:
    explicit QRCodeDownloadGuideView(QWidget* parent = nullptr);

    // Called with true for "Installed", false for "Not installed".
    std::function<void(bool installed)> completion;
    // Called by "Next" of the tutorial panel with the state of its "Don't show again" box.
    std::function<void(bool dontShowAgain)> nextStep;
};
