#pragma once

// The settings window: the paired pen's model, firmware and serial number with the application's
// version, and three choices: automatic update checks, the size of the recognised-text toast and the
// size of the translation panel's work area. Run modally; OK stores the choices and announces those
// others act on at once (the work area, automatic update); Cancel and the close button store nothing.
// While open, every change of the pen's connection refreshes the hardware lines.
//
// Main thread only.

#include "platform/core/NotificationCenter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

class SettingsWindowController : public QDialog {
    Q_OBJECT

public:
    static inline const QString kWorkingAreaChangedNotification
        = QStringLiteral("TQ_NotificationName_WorkingAreaChanged");
    static inline const QString kChangeAutoUpdateNotification = QStringLiteral("TQ_NotificationName_ChangeAutoUpdate");
    static inline const QString kNoValue = QStringLiteral("---");

    explicit SettingsWindowController(QWidget* parent = nullptr);

    void updateHardwareInfo();
    void requestSave();
    void onClickDone();
    void onClickCancel();

    QCheckBox* autoUpdateBtn() const { return m_autoUpdateBtn; }
    QComboBox* recogWordSizeBtn() const { return m_recogWordSizeBtn; }
    QComboBox* workAreaSizeBtn() const { return m_workAreaSizeBtn; }
    QString hardwareProductNumber() const;
    QString version() const;
    QString serialNumber() const;

private:
    void prepareUI();

    QCheckBox* m_autoUpdateBtn = nullptr;
    QComboBox* m_recogWordSizeBtn = nullptr;
    QComboBox* m_workAreaSizeBtn = nullptr;
    QLabel* m_hardwareProductNumberValueLabel = nullptr;
    QLabel* m_versionValueLabel = nullptr;
    QLabel* m_serialNumberValueLabel = nullptr;
    NotificationObserver m_connectStatusObserver;
};
