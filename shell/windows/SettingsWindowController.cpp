/*
 * Shows the preferences and the pen's details in a dialog and writes the preferences back on OK.
 * The constructor builds the controls from the stored values, fills in the device labels and then
 * refreshes those labels whenever the pen's connection status changes. Edits stay in the controls
 * until onClickDone calls requestSave, so Cancel has nothing to undo. Parts of the program that
 * depend on the work area or the automatic update learn of a change by notification.
 */
#include "shell/windows/SettingsWindowController.h"

#include "foundation/text/StringAdditions.h"
#include "penlink/ORVPenService.h"
#include "platform/core/StringFormat.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/windows/DialogButtonStyle.h"
#include "shell/windows/SettingsWindowModel.h"
#include "shell/windows/WindowSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString localizedText(const char* key)
{
    return StringAdditions::localized(QString::fromLatin1(key));
}

// An index outside the titles selects nothing: with three titles, 2 picks the last, while 3 or a
// negative number leaves the box blank.
QComboBox* popUp(const QStringList& titles, qint64 selected)
{
    auto* button = new QComboBox;
    button->addItems(titles);
    button->setCurrentIndex(selected >= 0 && selected < titles.size() ? static_cast<int>(selected) : -1);
    return button;
}

} // namespace

SettingsWindowController::SettingsWindowController(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    // The order matters: prepareUI creates the labels that updateHardwareInfo writes to, and the
    // observer may call updateHardwareInfo as soon as it is registered.
    prepareUI();
    updateHardwareInfo();
    // The callback uses this window, so the observation must not outlive it.
    m_connectStatusObserver = NotificationCenter::defaultCenter().addObserverForName(
        ORVPenService::kConnectStatusChanged, [this](const Notification&) { updateHardwareInfo(); });
    // Sizes the window after the labels have their texts, so that these count towards its size.
    adjustSize();
    WindowSize::resizeToFit(this);
}

void SettingsWindowController::prepareUI()
{
    setWindowTitle(localizedText("MLS_TitleSettingWindow"));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    setAutoFillBackground(true);

    auto* generalBox = new QGroupBox(localizedText("MLS_SettingGeneral"));
    m_autoUpdateBtn = new QCheckBox(localizedText("MLS_SettingAutoUpdate"));
    m_autoUpdateBtn->setChecked(PreferenceController::autoUpdate());
    (new QVBoxLayout(generalBox))->addWidget(m_autoUpdateBtn);

    // A form layout gives the labels of each box one width, the widest label's.
    auto* settingsBox = new QGroupBox(localizedText("MLS_TitleSettingWindow"));
    auto* sizes = new QFormLayout(settingsBox);
    // The stored number is used directly as the index, and requestSave stores the index directly,
    // so the order of the titles must agree with the numbers of the preference.
    m_recogWordSizeBtn = popUp(SettingsWindowModel::wordSizeTitles(), PreferenceController::wordSizeDefine());
    m_workAreaSizeBtn = popUp(SettingsWindowModel::workAreaSizeTitles(), PreferenceController::workAreaSizeDefine());
    sizes->addRow(localizedText("MLS_SettingSubtitleSize"), m_recogWordSizeBtn);
    sizes->addRow(localizedText("MLS_SettingsWordSpaceSize"), m_workAreaSizeBtn);

    auto* hardwareInfoBox = new QGroupBox(localizedText("MLS_SettingDeviceInfo"));
    auto* hardware = new QFormLayout(hardwareInfoBox);
    m_hardwareProductNumberValueLabel = new QLabel;
    m_versionValueLabel = new QLabel;
    m_serialNumberValueLabel = new QLabel;
    hardware->addRow(localizedText("MLS_SettingModel"), m_hardwareProductNumberValueLabel);
    hardware->addRow(localizedText("MLS_SettingFirmwareVer"), m_versionValueLabel);
    hardware->addRow(localizedText("MLS_SettingSerialNumber"), m_serialNumberValueLabel);

    auto* btnCancel = new QPushButton(localizedText("MLS_BtnCancel"));
    auto* btnDone = new QPushButton(localizedText("MLS_BtnOK"));
    DialogButtonStyle::styleCancelButton(btnCancel);
    DialogButtonStyle::styleOkButton(btnDone);
    // Makes Enter press OK.
    btnDone->setDefault(true);
    connect(btnDone, &QPushButton::clicked, this, &SettingsWindowController::onClickDone);
    connect(btnCancel, &QPushButton::clicked, this, &SettingsWindowController::onClickCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnDone);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(generalBox);
    layout->addWidget(settingsBox);
    layout->addWidget(hardwareInfoBox);
    layout->addLayout(buttons);
}

void SettingsWindowController::updateHardwareInfo()
{
    // The device information can be there while the pen is not connected. The model then stays
    // visible with a note in brackets after it; an empty model gets no note, and with no
    // information at all the placeholder is shown.
    const std::optional<TQDeviceInfoModel> device = PreferenceController::connectedDeviceInfoModel();
    QString model = kNoValue;
    if (device) {
        model = device->deviceModel;
        if (!model.isEmpty() && !ORVPenService::sharedInstance().penIsConnected())
            model += StringFormat::format(QStringLiteral(" (%@)"), localizedText("MLS_BtnDisconnected"));
    }
    m_hardwareProductNumberValueLabel->setText(model);
    const QString application = QCoreApplication::applicationVersion();
    // The firmware part is left blank without a device, while the application's version is shown
    // regardless: version 1.2 then reads "FW- SW-v1.2 (1.2)".
    m_versionValueLabel->setText(QStringLiteral("FW-") + (device ? device->firmwareVer : QString())
        + StringFormat::format(QStringLiteral(" SW-v%@ (%@)"), application, application));
    m_serialNumberValueLabel->setText(device ? device->devId : kNoValue);
}

// Gives the text as shown, so it includes the note on a disconnected pen or is the placeholder
// when no device is known.
QString SettingsWindowController::hardwareProductNumber() const
{
    return m_hardwareProductNumberValueLabel->text();
}

QString SettingsWindowController::version() const
{
    return m_versionValueLabel->text();
}

QString SettingsWindowController::serialNumber() const
{
    return m_serialNumberValueLabel->text();
}

// Writes the controls back to the preferences. The word size is stored each time and without a
// notification; the work area and the automatic update are compared first, so that pressing OK
// without a change notifies nobody.
void SettingsWindowController::requestSave()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    PreferenceController::setWordSizeDefine(m_recogWordSizeBtn->currentIndex());
    const qint64 workArea = m_workAreaSizeBtn->currentIndex();
    if (workArea != PreferenceController::workAreaSizeDefine()) {
        // Stored before the notification is posted, so that an observer reading the preference
        // finds the new value.
        PreferenceController::setWorkAreaSizeDefine(workArea);
        center.postNotificationName(kWorkingAreaChangedNotification);
    }
    const bool autoUpdate = m_autoUpdateBtn->isChecked();
    if (autoUpdate != PreferenceController::autoUpdate()) {
        // Here too the value is stored first, for observers that read it back.
        PreferenceController::setAutoUpdate(autoUpdate);
        center.postNotificationName(kChangeAutoUpdateNotification);
    }
}

void SettingsWindowController::onClickDone()
{
    // Saves before the dialog closes, so that code continuing after it finds the new preferences
    // in place.
    requestSave();
    accept();
}

void SettingsWindowController::onClickCancel()
{
    // Closes with the rejected result; the edits are dropped because requestSave is not called.
    reject();
}
