// The panel's elements and their first places: the tool row, the source and translation areas, the
// translation header and the rewrite tools. The window's layout engine (ORVXTranslationViewModel)
// sizes and moves the boxes afterwards; the tool row's buttons move by pen language
// (updateToolbarButtonsLayout).

#include "assistant/chat/TQChatLanguageBtn.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "shell/widgets/ClickThroughButton.h"
#include "translation/panel/TranslationViewController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Width and height of the square tool buttons; the speech button in the translation header uses it
// too.
constexpr int kButtonSize = 36;
// Tool buttons span from 7 to 43 in the top box.
constexpr int kButtonTop = 7;
// Tool-row places that do not move with the pen language.
constexpr int kSourceSpeechX = 10;
// Follows the source speech button, which ends at 46, and ends at 91, before the first movable
// place at 105.
constexpr int kProofreadX = 55;
// Must stay to the right of the last movable place: that one starts at 283 and ends at 319.
constexpr int kZoomOutX = 330;
constexpr int kZoomInX = 370;

// Makes a tool button of the given class, owned by its parent. It takes no focus, so clicking it
// leaves the keyboard focus in the text view. Button must be constructible from a parent widget
// alone.
template <class Button> Button* toolButton(QWidget* parent, int x, const QString& name)
{
    auto* button = new Button(parent);
    button->setObjectName(name);
    button->setGeometry(x, kButtonTop, kButtonSize, kButtonSize);
    button->setIconSize(QSize(24, 24));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Makes a frameless text view that turns pasted rich text into plain text, so formatting from
// other programs does not get into the panel.
QTextEdit* textView(QWidget* parent, const QString& name)
{
    auto* view = new QTextEdit(parent);
    view->setObjectName(name);
    view->setAcceptRichText(false);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

} // namespace

// Creates the widgets, gives them their first places and connects them to their handlers. It must
// run before anything that uses the member pointers, such as awakeFromNib and prepareUI. The texts
// come later; here the widgets get only names, geometry and a few styles.
void TranslationViewController::buildElements()
{
    setFixedWidth(kPanelWidth);
    m_topContentBox = new QFrame(this);
    m_topContentBox->setObjectName(QStringLiteral("topContentBox"));
    m_topContentBox->setGeometry(0, 0, kPanelWidth, kTopBoxHeight);
    // Square tool buttons: their drawing, or the sign standing in for it, fills the button.
    m_topContentBox->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    m_sourceTTSButton = toolButton<QPushButton>(m_topContentBox, kSourceSpeechX, QStringLiteral("sourceTTSButton"));
    m_proofreadBtn = toolButton<QPushButton>(m_topContentBox, kProofreadX, QStringLiteral("proofreadBtn"));
    // The places are handed out in the order used for pens that are not Chinese, with rewrite
    // first. updateToolbarButtonsLayout rearranges the same five buttons.
    const QList<int> positions = toolbarButtonPositions();
    m_rewriteBtn = toolButton<QPushButton>(m_topContentBox, positions[0], QStringLiteral("rewriteBtn"));
    m_translationButton = toolButton<QPushButton>(m_topContentBox, positions[1], QStringLiteral("translationButton"));
    // The send button is the only one of its class in the row, so the template argument differs
    // here.
    m_sendTextButton = toolButton<ClickThroughButton>(m_topContentBox, positions[2], QStringLiteral("sendTextButton"));
    m_clearButton = toolButton<QPushButton>(m_topContentBox, positions[3], QStringLiteral("clearButton"));
    m_undoTextBtn = toolButton<QPushButton>(m_topContentBox, positions[4], QStringLiteral("undoTextBtn"));
    m_zoomOutButton = toolButton<QPushButton>(m_topContentBox, kZoomOutX, QStringLiteral("zoomOutButton"));
    m_zoomInButton = toolButton<QPushButton>(m_topContentBox, kZoomInX, QStringLiteral("zoomInButton"));
    // The bookmark button is hidden when the panel is prepared; no operation belongs to the import
    // button, which only carries a tooltip, so it is never shown.
    m_bookmarkButton = toolButton<QPushButton>(m_topContentBox, kZoomOutX, QStringLiteral("bookmarkButton"));
    // Shares its place with the bookmark and zoom-out buttons. It would cover both if it were
    // shown, being created last.
    m_importFileButton = toolButton<QPushButton>(m_topContentBox, kZoomOutX, QStringLiteral("importFileButton"));
    m_importFileButton->hide();

    m_centerContentBox = new QFrame(this);
    m_centerContentBox->setObjectName(QStringLiteral("centerContentBox"));
    m_centerContentBox->setFrameShape(QFrame::StyledPanel);
    m_centerContentBox->setGeometry(0, kTopBoxHeight + 10, kPanelWidth, 216);
    auto* center = new QVBoxLayout(m_centerContentBox);
    center->setContentsMargins(4, 4, 4, 2);
    center->setSpacing(0);
    m_sourceTextView = textView(m_centerContentBox, QStringLiteral("sourceTextView"));
    // The stretch of 1 gives the source view all the height the notes row below does not need.
    center->addWidget(m_sourceTextView, 1);
    auto* notes = new QHBoxLayout;
    m_fromDictinaryLabel = new QLabel(m_centerContentBox);
    m_testWarningLabel = new QLabel(m_centerContentBox);
    m_testWarningLabel->setStyleSheet(QStringLiteral("color: #E53935;"));
    // The dictionary note takes the spare width and pushes the test warning to the right end.
    notes->addWidget(m_fromDictinaryLabel, 1);
    notes->addWidget(m_testWarningLabel);
    center->addLayout(notes);

    m_bottomContentBox = new QFrame(this);
    m_bottomContentBox->setObjectName(QStringLiteral("bottomContentBox"));
    m_bottomContentBox->setFrameShape(QFrame::StyledPanel);
    // The same first place as the centre box, so the two overlap until the layout engine moves
    // them.
    m_bottomContentBox->setGeometry(0, kTopBoxHeight + 10, kPanelWidth, 216);
    auto* bottom = new QVBoxLayout(m_bottomContentBox);
    bottom->setContentsMargins(4, 2, 4, 4);
    bottom->setSpacing(0);
    m_translationStateLabel = new QLabel(m_bottomContentBox);
    m_translationTextView = textView(m_bottomContentBox, QStringLiteral("translationTextView"));
    // The translation can be selected and copied but not edited; prepareUI leaves only the source
    // view writable.
    m_translationTextView->setReadOnly(true);
    bottom->addWidget(m_translationStateLabel);
    bottom->addWidget(m_translationTextView, 1);

    // A child of the panel, not of the top box, because it belongs to the translation header. The
    // top box's style sheet does not reach it, so the zero padding is set again below.
    m_translationTTSButton = new QPushButton(this);
    m_translationTTSButton->setObjectName(QStringLiteral("translationTTSButton"));
    m_translationTTSButton->setGeometry(kSourceSpeechX, 0, kButtonSize, kButtonSize);
    m_translationTTSButton->setIconSize(QSize(24, 24));
    m_translationTTSButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    m_translationTextLabel = new QLabel(this);
    // Starts 8 pixels after the speech button, at 10 + 36 + 8 = 54.
    m_translationTextLabel->move(kSourceSpeechX + kButtonSize + 8, 0);
    m_destTranslationLangButton = new TQChatLanguageBtn(this);
    m_destTranslationLangButton->setObjectName(QStringLiteral("destTranslationLangButton"));
    // A first place only; prepareUI moves the button to follow the label once the label has its
    // text.
    m_destTranslationLangButton->setGeometry(150, 0, 190, 28);
    // The arrow is the box's own drop-down mark: inside its right end, moving with it, and letting
    // clicks through to it.
    m_pullDownImgView = new QLabel(m_destTranslationLangButton);
    m_pullDownImgView->setText(QStringLiteral("▾"));
    // With the button 190 wide the arrow starts at 168 and ends at 184, which leaves 6 pixels to
    // the right edge.
    m_pullDownImgView->setGeometry(m_destTranslationLangButton->width() - 16 - 6, 0, 16, 28);
    m_pullDownImgView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The translation header shows only in the translation layout.
    for (QWidget* header :
        {static_cast<QWidget*>(m_translationTTSButton), static_cast<QWidget*>(m_translationTextLabel),
            static_cast<QWidget*>(m_destTranslationLangButton), static_cast<QWidget*>(m_pullDownImgView)})
        header->hide();

    // Has to come before the connections below, which use the rewrite send and cancel buttons it
    // creates.
    buildRewriteTools();

    connect(m_sourceTextView, &QTextEdit::textChanged, this, [this] {
        // While m_settingText is set, changes to the text are not treated as typing. Code that
        // sets the text can use the flag to keep textDidChange from running.
        if (!m_settingText)
            textDidChange();
    });
    // Selection changes are passed on even while m_settingText is set, unlike text changes.
    connect(m_sourceTextView, &QTextEdit::selectionChanged, this, [this] { textViewDidChangeSelection(); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { onClickClear(); });
    connect(m_sendTextButton, &QPushButton::clicked, this, [this] { onClickSendText(m_sendTextButton); });
    connect(m_undoTextBtn, &QPushButton::clicked, this, [this] { onClickUntoTextButton(); });
    connect(m_sourceTTSButton, &QPushButton::clicked, this, [this] { onClickSourceTTS(); });
    connect(m_translationTTSButton, &QPushButton::clicked, this, [this] { onClickTransTTS(); });
    connect(m_bookmarkButton, &QPushButton::clicked, this, [this] { onClickBookmark(); });
    connect(m_zoomInButton, &QPushButton::clicked, this, [this] { onClickZoomIn(); });
    connect(m_zoomOutButton, &QPushButton::clicked, this, [this] { onClickZoomOut(); });
    connect(m_translationButton, &QPushButton::clicked, this, [this] { onClickTranslateButton(m_translationButton); });
    connect(m_destTranslationLangButton, &QPushButton::clicked, this, [this] { onClickDesLanguageBtn(); });
    connect(m_proofreadBtn, &QPushButton::clicked, this, [this] { onClickProofreadBtn(m_proofreadBtn); });
    // The button is passed as sender on purpose: a sender that is not null makes onClickRewriteBtn
    // check that an AI flow can start before it opens the tools.
    connect(m_rewriteBtn, &QPushButton::clicked, this, [this] { onClickRewriteBtn(m_rewriteBtn); });
    connect(m_rewriteSendBtn, &QPushButton::clicked, this, [this] { onClickRewriteSendBtn(m_rewriteSendBtn); });
    connect(m_rewriteCancelBtn, &QPushButton::clicked, this, [this] { onClickRewriteCancelBtn(m_rewriteCancelBtn); });
}

// Builds the rewrite options as a two-column grid inside a scroll area. Labels and popups stay
// empty here and get their texts in prepareUI.
void TranslationViewController::buildRewriteTools()
{
    m_rewriteToolScrollView = new QScrollArea(this);
    m_rewriteToolScrollView->setObjectName(QStringLiteral("rewriteToolScrollView"));
    // Lets the content follow the scroll area's size, so the grid uses its full width and scrolls
    // only when the height is too small.
    m_rewriteToolScrollView->setWidgetResizable(true);
    // Hidden from the start, since the tools belong to the rewrite layout alone.
    m_rewriteToolScrollView->hide();
    // Created without a parent because setWidget on the next line hands it to the scroll area,
    // which then owns and deletes it.
    m_rewriteContentView = new QWidget;
    m_rewriteToolScrollView->setWidget(m_rewriteContentView);
    auto* grid = new QGridLayout(m_rewriteContentView);
    grid->setContentsMargins(12, 8, 12, 8);
    m_aiRewriteLabel = new QLabel(m_rewriteContentView);
    m_aiLanguageLabel = new QLabel(m_rewriteContentView);
    m_aiLanguagePopupBtn = new QComboBox(m_rewriteContentView);
    m_aiStyleLabel = new QLabel(m_rewriteContentView);
    m_aiStylePopUpBtn = new QComboBox(m_rewriteContentView);
    m_aiAudienceLabel = new QLabel(m_rewriteContentView);
    m_aiAudiencePopUpBtn = new QComboBox(m_rewriteContentView);
    m_userTipLabel = new QLabel(m_rewriteContentView);
    m_userTipTextView = new CXPlaceholderTextView(m_rewriteContentView);
    m_userTipTextView->setAcceptRichText(false);
    // Keeps the tip field usable when the area is low; the scroll area scrolls instead of
    // squeezing it further.
    m_userTipTextView->setMinimumHeight(48);
    m_rewriteSendBtn = new QPushButton(m_rewriteContentView);
    m_rewriteCancelBtn = new QPushButton(m_rewriteContentView);
    // The heading spans both columns, as do the tip label, the tip field and the button row. The
    // rows between hold a label on the left and its popup on the right.
    grid->addWidget(m_aiRewriteLabel, 0, 0, 1, 2);
    grid->addWidget(m_aiLanguageLabel, 1, 0);
    grid->addWidget(m_aiLanguagePopupBtn, 1, 1);
    grid->addWidget(m_aiStyleLabel, 2, 0);
    grid->addWidget(m_aiStylePopUpBtn, 2, 1);
    grid->addWidget(m_aiAudienceLabel, 3, 0);
    grid->addWidget(m_aiAudiencePopUpBtn, 3, 1);
    grid->addWidget(m_userTipLabel, 4, 0, 1, 2);
    grid->addWidget(m_userTipTextView, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    // The stretch in front pushes cancel and send to the right end, with send last.
    buttons->addStretch(1);
    buttons->addWidget(m_rewriteCancelBtn);
    buttons->addWidget(m_rewriteSendBtn);
    // The grid takes ownership of the row, which was created without a parent.
    grid->addLayout(buttons, 6, 0, 1, 2);
}
