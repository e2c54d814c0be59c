/*
 * Builds a page with two separate ways onward. The upper buttons answer through completion, with
 * true or false; the panel at the bottom reports through nextStep, along with the state of its
 * check box. The page neither stores the answers nor moves to another page: the owner sets both
 * callbacks and acts on them.
 */
#include "shell/pairing/QRCodeDownloadGuideView.h"

#include "foundation/text/StringAdditions.h"
#include "shell/pairing/PairingStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

QRCodeDownloadGuideView::QRCodeDownloadGuideView(QWidget* parent)
    : QWidget(parent)
{
    using StringAdditions::localized;
    setObjectName(QStringLiteral("QRCodeDownloadGuideView"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QRCodeDownloadGuideView { background: %1; }").arg(PairingStyle::kBackground));

    QPushButton* installed = PairingStyle::outlinedButton(localized(QStringLiteral("MLS_Installed")));
    installed->setObjectName(QStringLiteral("installed"));
    auto* uninstalled = PairingStyle::roundButton(
        localized(QStringLiteral("MLS_Uninstalled")), PairingStyle::kBlue, QStringLiteral("white"));
    uninstalled->setObjectName(QStringLiteral("uninstalled"));
    connect(installed, &QPushButton::clicked, this, [this] {
        if (completion)
            completion(true);
    });
    connect(uninstalled, &QPushButton::clicked, this, [this] {
        if (completion)
            completion(false);
    });

    // The tutorial panel.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("tutorialPanel"));
    // The selector with the object name keeps the white background to the panel; a rule without
    // one would also reach the widgets inside it.
    panel->setStyleSheet(QStringLiteral("#tutorialPanel { background: white; }"));
    // The same text is given as the whole and as the part to colour, so no piece of it stands out
    // from the rest.
    auto* tutorial = PairingStyle::labelWithColouredPart(localized(QStringLiteral("MLS_MsgAppInstallTutorial")),
        localized(QStringLiteral("MLS_MsgAppInstallTutorial")), PairingStyle::kLightBlue, 20);
    auto* upgrade = new QLabel(localized(QStringLiteral("MLS_ConnectTextUpgradeRequired")));
    upgrade->setStyleSheet(QStringLiteral("color: red; font-size: 16pt;"));
    upgrade->setWordWrap(true);
    auto* dontShowAgain = new QCheckBox(localized(QStringLiteral("MLS_TutorialDontShowAgain")));
    dontShowAgain->setObjectName(QStringLiteral("dontShowAgain"));
    auto* next = PairingStyle::roundButton(
        localized(QStringLiteral("MLS_NextStep")), PairingStyle::kBlue, QStringLiteral("white"), 10);
    next->setObjectName(QStringLiteral("nextStep"));
    // The box is read at the click, so ticking it without pressing this button reports nothing.
    connect(next, &QPushButton::clicked, this, [this, dontShowAgain] {
        if (nextStep)
            nextStep(dontShowAgain->isChecked());
    });
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(tutorial);
    panelLayout->addWidget(upgrade);
    panelLayout->addWidget(dontShowAgain);
    panelLayout->addWidget(next, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PairingStyle::testMarker(), 0, Qt::AlignRight);
    layout->addWidget(PairingStyle::labelWithColouredPart(localized(QStringLiteral("MLS_DoUDownloadTheAppToMobile")),
        localized(QStringLiteral("MLS_AppName")), PairingStyle::kBlue, 20));
    layout->addWidget(installed, 0, Qt::AlignHCenter);
    layout->addWidget(uninstalled, 0, Qt::AlignHCenter);
    layout->addWidget(PairingStyle::helpLink(QStringLiteral("MLS_HowToUse")), 0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps the question at the top and the panel at the bottom.
    layout->addStretch();
    layout->addWidget(panel);
}
