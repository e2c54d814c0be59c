// The panel's fixed look: its preparation before it is shown, tooltips, the tool row's order by pen
// language, text sizes and button images.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "assistant/CXAIAsistantTaskDataController.h"
#include "assistant/chat/TQChatLanguageBtn.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/IconNamed.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "shell/widgets/ClickThroughButton.h"
#include "translation/panel/TranslationViewController.h"

#include <QFont>
#include <QHash>

namespace {

// The mode prepareUI passes when it asks for the style titles, so the style popup offers those of
// this task.
constexpr quint64 kRewriteTask = 3;

// Clearing first keeps the titles from doubling when a popup is filled again.
void fill(QComboBox* popup, const QStringList& titles)
{
    popup->clear();
    popup->addItems(titles);
}

} // namespace

// The point sizes the zoom buttons step through. They must stay in ascending order, since bigger
// and smaller simply take the next or previous entry.
QList<int> TranslationViewController::fontSizeList()
{
    return {12, 14, 16, 18, 24, 36};
}

// The x positions of the five movable tool buttons, from left to right. buildElements and
// updateToolbarButtonsLayout index them without a bounds check, so there must be one for each
// button. With buttons 36 wide, the first ends at 141 and the second starts at 148.
QList<int> TranslationViewController::toolbarButtonPositions()
{
    return {105, 148, 197, 241, 283};
}

// Gives a button its drawing, or the fallback text when the drawing cannot be found. The cache is
// keyed by image name and shared by all panels.
void TranslationViewController::setButtonImage(QPushButton* button, const QString& image, const QString& fallback)
{
    // The speech buttons change image with every key; their drawings are read from disk once. Kept
    // for the process's life: an icon must not outlive the image plug-ins at exit.
    static auto* drawings = new QHash<QString, QIcon>;
    // A null icon is stored as well, so a drawing that is missing the first time is not looked for
    // again while the process runs.
    auto drawing = drawings->constFind(image);
    if (drawing == drawings->constEnd())
        drawing = drawings->insert(image, iconNamed(image));
    // This refers to the entry inside the hash, so nothing may be inserted into the cache until
    // the last use below.
    const QIcon& icon = *drawing;
    button->setIcon(icon);
    // Without its drawing the button says what it does in a word or a sign.
    button->setText(icon.isNull() ? fallback : QString());
}

// Sets the panel's background and the first button images. It uses the buttons directly, so
// buildElements must have run before.
void TranslationViewController::awakeFromNib()
{
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // colour set below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(QStringLiteral("#EEF8FF")));
    setPalette(palette);
    setButtonImage(m_clearButton, QStringLiteral("ic_ai_clear"), QStringLiteral("✕"));
    setButtonImage(m_zoomInButton, QStringLiteral("ic_main_font_bigger"), QStringLiteral("A+"));
    setButtonImage(m_zoomOutButton, QStringLiteral("ic_main_font_smaller"), QStringLiteral("A-"));
    setButtonImage(m_proofreadBtn, QStringLiteral("btn_ai-proofread"), QStringLiteral("✓"));
    setButtonImage(m_rewriteBtn, QStringLiteral("ic_main_rewrite_n"), QStringLiteral("AI"));
    setButtonImage(m_bookmarkButton, QStringLiteral("ic-star"), QStringLiteral("★"));
    // The send button gets its image here, together with the matching tag and tooltip.
    confirmTextOutButton();
}

// Fills in texts, styles, popups and tooltips before the panel is shown. Several steps overwrite
// earlier ones, so their order matters.
void TranslationViewController::prepareUI()
{
    m_translationTextLabel->setText(text(QStringLiteral("MLS_TargetLanguage")));
    refreshLanguageButtonState();
    setButtonsTip();
    setSendTextButtonTag(0);
    setTextFont(kDefaultFontSize);
    m_sourceTextView->setReadOnly(false);
    initPropertyValue();
    addToolTip();
    m_testWarningLabel->setText(text(QStringLiteral("MLS_TestServer")));
    // The warning shows only when the AI connection address differs from the default one.
    m_testWarningLabel->setVisible(
        CXAIAsistantPreferenceController::connectURLLink() != CXAIAsistantPreferenceController::kDefaultConnectURL);
    m_rewriteToolScrollView->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    m_aiRewriteLabel->setText(text(QStringLiteral("MLS_BtnAiRewrite")));
    m_aiRewriteLabel->setStyleSheet(QStringLiteral("color: #4BA1DF;"));
    m_aiStyleLabel->setText(text(QStringLiteral("MLS_AiRewriteStyle")));
    m_aiAudienceLabel->setText(text(QStringLiteral("MLS_AiRewriteAudience")));
    m_userTipLabel->setText(text(QStringLiteral("MLS_AiRewriteUserPrompt")));
    m_userTipTextView->setPlaceholderString(text(QStringLiteral("MLS_AiPlaceHolderText")));
    m_userTipTextView->setStyleSheet(QStringLiteral("QTextEdit { border: 2px solid #D4E3E9; }"));
    m_aiLanguageLabel->setText(StringAdditions::localizedFromTable(QStringLiteral("MLS_AIOutputLanguage"), kAITable));
    // A copy of the panel's own font, so the two rewrite buttons keep its family and differ only
    // in weight and size.
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(16);
    for (QPushButton* button : {m_rewriteSendBtn, m_rewriteCancelBtn})
        button->setFont(bold);
    m_rewriteSendBtn->setText(text(QStringLiteral("MLS_BtnOK")));
    m_rewriteSendBtn->setStyleSheet(QStringLiteral("QPushButton { color: #4BA1DF; background: #EEF8FF; border: 1px "
                                                   "solid #D4E3E9; border-radius: 5px; padding: 4px 14px; }"));
    m_rewriteCancelBtn->setText(text(QStringLiteral("MLS_BtnCancel")));
    m_rewriteCancelBtn->setStyleSheet(QStringLiteral(
        "QPushButton { color: #4BA1DF; border: 1px solid #4BA1DF; border-radius: 5px; padding: 4px 14px; }"));
    // The three popups are filled here because onClickRewriteBtn later selects style and audience
    // by title, which needs the entries in place.
    fill(m_aiLanguagePopupBtn, CXAIAsistantTaskDataController::AIoutputLangaugeTitles());
    fill(m_aiStylePopUpBtn, CXAIAsistantTaskDataController::styleTitlesWithMode(kRewriteTask));
    fill(m_aiAudiencePopUpBtn, CXAIAsistantTaskDataController::audienceTitles());
    m_bookmarkButton->hide();
    // Runs after setButtonsTip and addToolTip, so its texts win where they set the same button:
    // the undo button first gets MLS_Dictionary and ends with MLS_HintUndo.
    updateBtnTooltips();
    m_destTranslationLangButton->setStyleSheet(
        QStringLiteral("TQChatLanguageBtn { background: white; border: 1px solid #D4E3E9; border-radius: 5px; }"));
    // The label takes the width of its localized text first; the language button is then placed by
    // the label's right edge.
    m_translationTextLabel->adjustSize();
    // Puts the language button 10 pixels past the label's right edge. With the label at x 54 and
    // 80 wide, right() is 133, the target is 143, and a button at 150 gets a shift of -7.
    const int shift = m_translationTextLabel->geometry().right() + 10 - m_destTranslationLangButton->x();
    m_destTranslationLangButton->move(m_destTranslationLangButton->x() + shift, m_destTranslationLangButton->y());
}

void TranslationViewController::setButtonsTip()
{
    m_clearButton->setToolTip(text(QStringLiteral("MLS_HintClear")));
    m_sendTextButton->setToolTip(text(QStringLiteral("MLS_HintSendText")));
    m_sourceTTSButton->setToolTip(text(QStringLiteral("MLS_Pronounce")));
    m_translationTTSButton->setToolTip(text(QStringLiteral("MLS_Pronounce")));
    m_zoomInButton->setToolTip(text(QStringLiteral("MLS_FontSizeBig")));
    m_zoomOutButton->setToolTip(text(QStringLiteral("MLS_FontSizeSmall")));
}

// Sets the tooltips of the speech, translation, import, language and bookmark buttons. Its zoom
// and undo texts last only until updateBtnTooltips replaces them.
void TranslationViewController::addToolTip()
{
    m_sourceTTSButton->setToolTip(text(QStringLiteral("MLS_Pronounce")));
    m_translationTTSButton->setToolTip(text(QStringLiteral("MLS_Pronounce")));
    m_zoomInButton->setToolTip(text(QStringLiteral("MLS_FontSizeBig")));
    m_zoomOutButton->setToolTip(text(QStringLiteral("MLS_FontSizeSmall")));
    m_translationButton->setToolTip(text(QStringLiteral("MLS_Translation")));
    m_undoTextBtn->setToolTip(text(QStringLiteral("MLS_Dictionary")));
    m_importFileButton->setToolTip(text(QStringLiteral("MLS_Import")));
    m_destTranslationLangButton->setToolTip(text(QStringLiteral("MLS_DictTip_DestLang")));
    m_bookmarkButton->setToolTip(text(QStringLiteral("MLS_AddBookmark")));
}

// The same button is named article refining for a Chinese pen and proofreading for other pen
// languages.
void TranslationViewController::updateProofreadTooltip()
{
    m_proofreadBtn->setToolTip(TranslationViewModel::penLangIsChinese() ? text(QStringLiteral("MLS_BtnAiArticleRefine"))
                                                                        : text(QStringLiteral("MLS_BtnAiProofread")));
}

// Sets the tooltips that depend on AI support along with the final zoom and undo texts. Without AI
// support, both AI buttons say so instead of naming their action.
void TranslationViewController::updateBtnTooltips()
{
    m_clearButton->setToolTip(text(QStringLiteral("MLS_HintClear")));
    m_sendTextButton->setToolTip(text(QStringLiteral("MLS_HintSendText")));
    m_zoomInButton->setToolTip(text(QStringLiteral("MLS_HintFontLarger")));
    m_zoomOutButton->setToolTip(text(QStringLiteral("MLS_HintFontSamller")));
    m_undoTextBtn->setToolTip(text(QStringLiteral("MLS_HintUndo")));
    if (TranslationViewModel::isSupportAI()) {
        m_rewriteBtn->setToolTip(text(QStringLiteral("MLS_BtnAiRewrite")));
        updateProofreadTooltip();
    } else {
        m_rewriteBtn->setToolTip(text(QStringLiteral("MLS_ToolTip_NotSupportAI")));
        m_proofreadBtn->setToolTip(text(QStringLiteral("MLS_ToolTip_NotSupportAI")));
    }
}

// Places the movable buttons for the current pen language. With a Chinese pen the translation
// button takes 105 and the hidden rewrite button the last place, 283; otherwise rewrite is at 105
// and translation at 148.
void TranslationViewController::updateToolbarButtonsLayout()
{
    const bool chinese = TranslationViewModel::penLangIsChinese();
    const QList<QPushButton*> order = chinese
        ? QList<QPushButton*> {m_translationButton, m_sendTextButton, m_clearButton, m_undoTextBtn, m_rewriteBtn}
        : QList<QPushButton*> {m_rewriteBtn, m_translationButton, m_sendTextButton, m_clearButton, m_undoTextBtn};
    // The hidden button stays in the order at the end, so the four visible ones fill the first
    // places without a gap.
    m_rewriteBtn->setHidden(chinese);
    const QList<int> positions = toolbarButtonPositions();
    // Only x changes; each button keeps its own height in the row.
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i]->move(positions[i], order[i]->y());
}

// Source and translation always get the same font. The zoom steps read the size back from the
// source view alone and rely on this.
void TranslationViewController::setTextFont(int size)
{
    QFont font(kFontFamily);
    font.setPointSize(size);
    m_sourceTextView->setFont(font);
    m_translationTextView->setFont(font);
}

// Goes one size up: 14 is at index 1, so 16 follows. At 36, index 5, there is no next entry and
// nothing changes.
void TranslationViewController::fontSizeBigger()
{
    const QList<int> sizes = fontSizeList();
    // A size that is not in the list gives -1, and the zoom then does nothing.
    const qsizetype index = sizes.indexOf(int(m_sourceTextView->font().pointSizeF()));
    if (index >= 0 && index + 1 < sizes.size())
        setTextFont(sizes[index + 1]);
}

// Goes one size down, for instance from 24 to 18. The test for an index above 0 covers both the
// smallest size, 12, and a size not in the list.
void TranslationViewController::fontSizeSmaller()
{
    const QList<int> sizes = fontSizeList();
    const qsizetype index = sizes.indexOf(int(m_sourceTextView->font().pointSizeF()));
    if (index > 0)
        setTextFont(sizes[index - 1]);
}

// Shows the speaker when idle is true and the stop sign when it is false, for the source text's
// speech.
void TranslationViewController::setSTTSButtonImageState(bool idle)
{
    setButtonImage(m_sourceTTSButton, idle ? QStringLiteral("ic_speak_n@2x") : QStringLiteral("ic_stop_n@2x"),
        idle ? QStringLiteral("🔊") : QStringLiteral("■"));
}

void TranslationViewController::setDTTSButtonImageState(bool idle)
{
    setButtonImage(m_translationTTSButton, idle ? QStringLiteral("ic_speak_n@2x") : QStringLiteral("ic_stop_n@2x"),
        idle ? QStringLiteral("🔊") : QStringLiteral("■"));
}

// Puts the send button into its sending state: tag 0, the send image and the send tooltip. The tag
// and the look must change together, as toggleTextOutButton decides by the tag alone.
void TranslationViewController::confirmTextOutButton()
{
    setSendTextButtonTag(0);
    m_sendTextButton->setToolTip(text(QStringLiteral("MLS_HintSendText")));
    setButtonImage(m_sendTextButton, QStringLiteral("ic_main_send-text_n"), QStringLiteral("➤"));
}

// Switches the send button between sending, tag 0, and taking back, tag 1. Any tag other than 0
// returns to sending.
void TranslationViewController::toggleTextOutButton()
{
    if (m_sendTextButtonTag != 0) {
        confirmTextOutButton();
        return;
    }
    setSendTextButtonTag(1);
    m_sendTextButton->setToolTip(text(QStringLiteral("MLS_HintUndo")));
    setButtonImage(m_sendTextButton, QStringLiteral("ic_main_back_n"), QStringLiteral("↶"));
}
