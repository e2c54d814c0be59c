#pragma once

// The translation panel: the source text typed or dictated with the pen, its AI translation into the
// target language, speech of either side, sending the text on into the application in front with
// undo, proofreading and rewriting (TranslationViewControllerAITools.cpp), the panel's fixed look
// (TranslationViewControllerAppearance.cpp) and the bookmark of its sentence.
//
// The source text is limited to SourceTextLimit::kMaxUnits; a change is translated once the text
// has rested for kTranslationDelayMs, only in the translation layout. A translation covers the panel
// until its reply arrives; a reply overtaken by a later translation, or by a stop, is dropped.
// Programmatic changes of the source text (restoring the work-area text, typing an AI result) are
// not typing: they schedule no translation.
//
// Main thread only. The panel belongs to its window; the delegate is not owned.

#include "assistant/chat/TQChatPrepareWindowViewModel.h"
#include "translation/panel/TranslationViewControllerDelegate.h"
#include "translation/panel/TranslationViewModel.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <vector>

class CXPlaceholderTextView;
class ClickThroughButton;
class TQChatLanguageBtn;

class TranslationViewController : public QWidget {
    Q_OBJECT
public:
    // The panel's layouts.
    enum Layout : qint64 { LayoutSimple = 0, LayoutTranslation = 1, LayoutRewrite = 2 };
    enum AlertType : qint64 { AlertTextLimit = 0, AlertServerBusy = 1, AlertNotConnected = 2 };
    static constexpr int kTranslationDelayMs = 500;
    // The width of the panel and of its text areas, and the height of its tool row.
    static constexpr int kPanelWidth = 412;
    static constexpr int kTopBoxHeight = 50;
    static constexpr int kDefaultFontSize = 16;
    static inline const QString kFontFamily = QStringLiteral("ArialUnicodeMS");
    static inline const QString kTable = QStringLiteral("TranslationView");
    static inline const QString kAITable = QStringLiteral("CXAIAsistantFlowController");

    explicit TranslationViewController(QWidget* parent = nullptr);
    ~TranslationViewController() override;

    TranslationViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(TranslationViewControllerDelegate* delegate) { m_delegate = delegate; }
    // The panel's layout (QWidget's own layout() names its layout manager).
    qint64 layoutMode() const { return m_layout; }
    TranslationViewModel& translationViewModel() { return m_translationViewModel; }
    const TQChatPrepareWindowViewModel& chatPrepareWindowViewModel() const { return m_chatPrepareWindowViewModel; }
    QString redoTextOutString() const { return m_redoTextOutString; }
    bool isRunningTTS() const { return m_isRunningTTS; }
    bool enableDictionary() const { return m_enableDictionary; }
    QString keepedSourceText() const { return m_keepedSourceText; }

    // --- What the window and the shell call
    void insertSourceText(const QString& text);
    void requestClickSendTextBtn();
    bool hasText() const;
    void startSourceTTSWithText(const QString& text);
    void undoRedoTextOutString();
    void viewWillAppear();
    void viewWillDisappear();

    // --- Button actions (sender: the clicked button, or nullptr when the panel acts itself)
    void onClickClear();
    void onClickSendText(QObject* sender);
    void onClickUntoTextButton();
    void onClickSourceTTS();
    void onClickTransTTS();
    void onClickBookmark();
    void onClickZoomIn() { fontSizeBigger(); }
    void onClickZoomOut() { fontSizeSmaller(); }
    void onClickTranslateButton(QObject* sender);
    void onClickDesLanguageBtn();
    void onClickProofreadBtn(QObject* sender);
    void onClickRewriteBtn(QObject* sender);
    void onClickRewriteSendBtn(QObject* sender);
    void onClickRewriteCancelBtn(QObject* sender);

    // --- Text, translation and target language
    void textDidChange();
    void textViewDidChangeSelection();
    void translateTextWithSourceTextViewText();
    void translateText(const QString& text);
    void refreshDestTextView(const QString& translation);
    void stopTranslation();
    void refreshLanguageButtonState();
    void switchDestLang(const QString& title);
    void updateUIWhenInputLanguageChanged();
    void refreshSourceTextViewTextDirection();
    void refreshDestTextViewTextDirection();
    // The target language's AI code ("" for a title outside the list) and its language identifier.
    QString targetLanguageID() const;
    QString targetMLSLanguage() const;
    bool isTranslationPending() const { return m_translationBusy; }
    bool isTranslationScheduled() const { return m_translateTimer.isActive(); }

    // --- States
    void resetSourceButtonsState(bool enabled);
    void resetDestButtonsState(bool enabled);
    void resetButtonState();
    void initPropertyValue();
    void clearSourceUI();
    void clearDestinationUI();
    void clearUI();
    void setDictionaryLabelWithType(qint32 engineType);
    void showAlertWithType(qint64 type);
    void toggleDictionaryMode();
    void setEnableDictionary(bool enable) { m_enableDictionary = enable; }
    void toggleTranslationMode();
    void sendAlertMsgDelegateWithMsg(const QString& message, const QString& title);
    void willResignActive();
    void didBecomeActive();
    void textToSpeechController(qint32 action);

    // --- Appearance (TranslationViewControllerAppearance.cpp)
    void awakeFromNib();
    void prepareUI();
    void setButtonsTip();
    void addToolTip();
    void updateBtnTooltips();
    void updateProofreadTooltip();
    void updateToolbarButtonsLayout();
    static QList<int> fontSizeList();
    static QList<int> toolbarButtonPositions();
    void fontSizeBigger();
    void fontSizeSmaller();
    void setSTTSButtonImageState(bool idle);
    void setDTTSButtonImageState(bool idle);
    void confirmTextOutButton();
    void toggleTextOutButton();
    int sendTextButtonTag() const { return m_sendTextButtonTag; }

    // --- AI tools (TranslationViewControllerAITools.cpp)
    // Replaces the source text piece by piece, kPieceIntervalSeconds apart, the event loop turning;
    // false when the panel went away meanwhile.
    bool typeResultPieces(const QStringList& pieces);
    void showAIErrorAlert(const ErrorPtr& error, qint64 penLanguage);
    static constexpr double kPieceIntervalSeconds = 0.01;

    // --- Elements
    QFrame* topContentBox() const { return m_topContentBox; }
    QFrame* centerContentBox() const { return m_centerContentBox; }
    QFrame* bottomContentBox() const { return m_bottomContentBox; }
    QTextEdit* sourceTextView() const { return m_sourceTextView; }
    QTextEdit* translationTextView() const { return m_translationTextView; }
    QLabel* translationStateLabel() const { return m_translationStateLabel; }
    QLabel* translationTextLabel() const { return m_translationTextLabel; }
    TQChatLanguageBtn* destTranslationLangButton() const { return m_destTranslationLangButton; }
    QLabel* pullDownImgView() const { return m_pullDownImgView; }
    QPushButton* sourceTTSButton() const { return m_sourceTTSButton; }
    QPushButton* translationTTSButton() const { return m_translationTTSButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    QPushButton* sendTextButton() const;
    QPushButton* undoTextBtn() const { return m_undoTextBtn; }
    QPushButton* translationButton() const { return m_translationButton; }
    QPushButton* bookmarkButton() const { return m_bookmarkButton; }
    QPushButton* zoomInButton() const { return m_zoomInButton; }
    QPushButton* zoomOutButton() const { return m_zoomOutButton; }
    QPushButton* importFileButton() const { return m_importFileButton; }
    QLabel* fromDictinaryLabel() const { return m_fromDictinaryLabel; }
    QLabel* testWarningLabel() const { return m_testWarningLabel; }
    QPushButton* proofreadBtn() const { return m_proofreadBtn; }
    QPushButton* rewriteBtn() const { return m_rewriteBtn; }
    QScrollArea* rewriteToolScrollView() const { return m_rewriteToolScrollView; }
    QWidget* rewriteContentView() const { return m_rewriteContentView; }
    QLabel* aiRewriteLabel() const { return m_aiRewriteLabel; }
    QLabel* aiLanguageLabel() const { return m_aiLanguageLabel; }
    QComboBox* aiLanguagePopupBtn() const { return m_aiLanguagePopupBtn; }
    QLabel* aiStyleLabel() const { return m_aiStyleLabel; }
    QComboBox* aiStylePopUpBtn() const { return m_aiStylePopUpBtn; }
    QLabel* aiAudienceLabel() const { return m_aiAudienceLabel; }
    QComboBox* aiAudiencePopUpBtn() const { return m_aiAudiencePopUpBtn; }
    QLabel* userTipLabel() const { return m_userTipLabel; }
    CXPlaceholderTextView* userTipTextView() const { return m_userTipTextView; }
    QPushButton* rewriteSendBtn() const { return m_rewriteSendBtn; }
    QPushButton* rewriteCancelBtn() const { return m_rewriteCancelBtn; }
    // The target-language menu while it is shown.
    QMenu* languageMenu() const { return m_languageMenu; }

    // The text of a key of the panel's table.
    static QString text(const QString& key);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildElements();
    void buildRewriteTools();
    // Puts a text into a view without counting as typing.
    void setSourceText(const QString& text);
    void setSelection(qsizetype location, qsizetype length);
    void endTranslationOverlay();
    void setTextFont(int size);
    void setSendTextButtonTag(int tag) { m_sendTextButtonTag = tag; }
    void applyDirection(QTextEdit* view, qint64 direction);
    void setButtonImage(QPushButton* button, const QString& image, const QString& fallback);
    static bool applicationHasKeyWindow();

    TranslationViewControllerDelegate* m_delegate = nullptr;
    qint64 m_layout = LayoutSimple;
    TranslationViewModel m_translationViewModel;
    TQChatPrepareWindowViewModel m_chatPrepareWindowViewModel;
    QString m_redoTextOutString;
    bool m_isRunningTTS = false;
    bool m_isShowTextLimitAlert = false;
    bool m_isShowNotConnectAlert = false;
    bool m_isShowServerBusyAlert = false;
    bool m_enableDictionary = false;
    QString m_keepedSourceText;
    bool m_settingText = false; // a programmatic change of the source text runs
    bool m_translationBusy = false; // the translation overlay covers the panel
    int m_sendTextButtonTag = 0;
    QTimer m_translateTimer;
    std::vector<NotificationObserver> m_activeObservers;

    QFrame* m_topContentBox = nullptr;
    QFrame* m_centerContentBox = nullptr;
    QFrame* m_bottomContentBox = nullptr;
    QTextEdit* m_sourceTextView = nullptr;
    QTextEdit* m_translationTextView = nullptr;
    QLabel* m_translationStateLabel = nullptr;
    QLabel* m_translationTextLabel = nullptr;
    TQChatLanguageBtn* m_destTranslationLangButton = nullptr;
    QLabel* m_pullDownImgView = nullptr;
    QPushButton* m_sourceTTSButton = nullptr;
    QPushButton* m_translationTTSButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    ClickThroughButton* m_sendTextButton = nullptr;
    QPushButton* m_undoTextBtn = nullptr;
    QPushButton* m_translationButton = nullptr;
    QPushButton* m_bookmarkButton = nullptr;
    QPushButton* m_zoomInButton = nullptr;
    QPushButton* m_zoomOutButton = nullptr;
    QPushButton* m_importFileButton = nullptr;
    QLabel* m_fromDictinaryLabel = nullptr;
    QLabel* m_testWarningLabel = nullptr;
    QPushButton* m_proofreadBtn = nullptr;
    QPushButton* m_rewriteBtn = nullptr;
    QScrollArea* m_rewriteToolScrollView = nullptr;
    QWidget* m_rewriteContentView = nullptr;
    QLabel* m_aiRewriteLabel = nullptr;
    QLabel* m_aiLanguageLabel = nullptr;
    QComboBox* m_aiLanguagePopupBtn = nullptr;
    QLabel* m_aiStyleLabel = nullptr;
    QComboBox* m_aiStylePopUpBtn = nullptr;
    QLabel* m_aiAudienceLabel = nullptr;
    QComboBox* m_aiAudiencePopUpBtn = nullptr;
    QLabel* m_userTipLabel = nullptr;
    CXPlaceholderTextView* m_userTipTextView = nullptr;
    QPushButton* m_rewriteSendBtn = nullptr;
    QPushButton* m_rewriteCancelBtn = nullptr;
    QPointer<QMenu> m_languageMenu;
};
