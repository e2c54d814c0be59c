/*
 * Collects name, languages and people count, asks the server for a room and passes the room on to
 * the completion handler. onClickCreateRoom checks the input and sends the request; its answer
 * comes back through the main queue to handleRoomReply, which finishes, shows an error, or changes
 * m_roomAction and sends again. m_requestRunning spans each request and keeps the button disabled.
 * Languages are held as localized titles and become IDs when they are sent or remembered; the
 * first entry of m_selectGuestLangTitles stands for the host's language.
 */
#include "assistant/chat/TQChatPrepareWindowController.h"

#include "aiservice/CXAIAsistantRestDataController.h"
#include "assistant/chat/ChatStrings.h"
#include "assistant/chat/ChatStyle.h"
#include "assistant/chat/TQChatLanguageBtn.h"
#include "foundation/widgets/IconNamed.h"
#include "platform/core/DispatchQueue.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/AlertController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The two statuses are compared with the reply's status, kCodeRoomExists with the error's code.
constexpr qint64 kStatusDone = 200;
constexpr qint64 kStatusAccepted = 202;
constexpr qint64 kCodeRoomExists = 403;
const QString kTitleSeparator = QStringLiteral(", ");
constexpr int kMenuGap = 5;
constexpr int kArrowAreaWidth = 28;
constexpr int kDecorationSide = 160;
// The decoration takes this share of the height left to it.
constexpr double kDecorationShare = 0.8;

QString digitsOf(const QString& text)
{
    // Only ASCII digits are kept, and everything else is dropped, not rejected: "12 people" gives
    // "12", "-3" gives "3" and "1.5" gives "15". The result may be empty.
    QString digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

// The arrow drawn inside the right end of a language button; clicks go to the button.
QLabel* addArrowArea(TQChatLanguageBtn* button)
{
    auto* arrow = new QLabel(button);
    arrow->setObjectName(QStringLiteral("pullDownImageView"));
    arrow->setStyleSheet(ChatStyle::arrowAreaSheet());
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setPixmap(iconNamed(QStringLiteral("chat_pull_down")).pixmap(16, 16));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setFixedWidth(kArrowAreaWidth);
    // The stretch takes up the free width and pushes the arrow to the right edge; without margins
    // it fills the button's height.
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(arrow);
    return arrow;
}

} // namespace

std::unique_ptr<TQChatPrepareWindowController> TQChatPrepareWindowController::chatPrepareWindowControllerWithAction(
    const QString& action, ChatRoomCompletionHandler completionHandler)
{
    return std::make_unique<TQChatPrepareWindowController>(action, std::move(completionHandler));
}

// The arrow areas are built inside the language buttons, so the buttons must be declared before
// them in the class: members are initialised in declaration order, not in the order of this list.
TQChatPrepareWindowController::TQChatPrepareWindowController(
    const QString& action, ChatRoomCompletionHandler completionHandler)
    : QWidget(nullptr, Qt::Window)
    , m_roomAction(action)
    , m_completionHandler(std::move(completionHandler))
    , m_yourNameLabel(new QLabel(this))
    , m_yourNameTextField(new QLineEdit(this))
    , m_yourLanguageLabel(new QLabel(this))
    , m_masterLanguageBtn(new TQChatLanguageBtn(this))
    , m_guestLanguageBtn(new TQChatLanguageBtn(this))
    , m_guestLanguageLabel(new QLabel(this))
    , m_chatPeopleCountLabel(new QLabel(this))
    , m_chatPeopleCountTextField(new QLineEdit(this))
    , m_createRoomBtn(new QPushButton(this))
    , m_pullDownImageView1(addArrowArea(m_masterLanguageBtn))
    , m_pullDownImageView2(addArrowArea(m_guestLanguageBtn))
    , m_decorationImgView(new QLabel(this))
{
    setObjectName(QStringLiteral("TQChatPrepareWindowController"));
    m_matomoController.setUserDefineIDSite(MainWindowViewModel::kMatomoIDSite);
    m_matomoController.setProductID(MainWindowViewModel::kProductID);

    m_decorationImgView->setAlignment(Qt::AlignCenter);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(30, 20, 30, 24);
    form->setSpacing(8);
    form->addWidget(m_decorationImgView);
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* row : {static_cast<QWidget*>(m_yourNameLabel), static_cast<QWidget*>(m_yourNameTextField),
             static_cast<QWidget*>(m_yourLanguageLabel), static_cast<QWidget*>(m_masterLanguageBtn),
             static_cast<QWidget*>(m_guestLanguageLabel), static_cast<QWidget*>(m_guestLanguageBtn),
             static_cast<QWidget*>(m_chatPeopleCountLabel), static_cast<QWidget*>(m_chatPeopleCountTextField)})
        form->addWidget(row);
    form->addSpacing(12);
    form->addWidget(m_createRoomBtn);
    for (QWidget* field :
        {static_cast<QWidget*>(m_yourNameTextField), static_cast<QWidget*>(m_chatPeopleCountTextField),
            static_cast<QWidget*>(m_masterLanguageBtn), static_cast<QWidget*>(m_guestLanguageBtn)})
        field->setMinimumHeight(32);

    connect(m_masterLanguageBtn, &QPushButton::clicked, this, &TQChatPrepareWindowController::onClickMasterLanguageBtn);
    connect(m_guestLanguageBtn, &QPushButton::clicked, this, &TQChatPrepareWindowController::onClickGuestLanguageBtn);
    connect(m_createRoomBtn, &QPushButton::clicked, this, &TQChatPrepareWindowController::onClickCreateRoom);
    connect(m_yourNameTextField, &QLineEdit::textChanged, this, &TQChatPrepareWindowController::controlTextDidChange);
    connect(m_chatPeopleCountTextField, &QLineEdit::textChanged, this,
        &TQChatPrepareWindowController::controlTextDidChange);
    // Return goes through the button's click, which does nothing while the button is disabled, so
    // the same conditions hold for keyboard and mouse.
    connect(m_yourNameTextField, &QLineEdit::returnPressed, m_createRoomBtn, &QPushButton::click);
    connect(m_chatPeopleCountTextField, &QLineEdit::returnPressed, m_createRoomBtn, &QPushButton::click);
    prepareUI();
}

TQChatPrepareWindowController::~TQChatPrepareWindowController() = default;

void TQChatPrepareWindowController::prepareUI()
{
    setWindowTitle(chatLocalized(QStringLiteral("MLS_ChatRoomFormTitle")));
    setStyleSheet(QStringLiteral("#TQChatPrepareWindowController { background: white; }"));
    setAttribute(Qt::WA_StyledBackground);
    // This already fires controlTextDidChange, at a time when the count field is still empty; the
    // button's state is therefore set again at the end of this method.
    m_yourNameTextField->setText(PreferenceController::masterName());
    m_yourNameLabel->setText(chatLocalized(QStringLiteral("MLS_YourName")));
    m_yourLanguageLabel->setText(chatLocalized(QStringLiteral("MLS_YourLanguage")));
    m_guestLanguageLabel->setText(chatLocalized(QStringLiteral("MLS_ChatRoomLangTitle")));
    m_chatPeopleCountLabel->setText(chatLocalized(QStringLiteral("MLS_ChatRoomPeopleCountTitle")));
    // m_chatPeopleCount holds the last accepted count, which checkInputValid puts back after a bad
    // entry.
    m_chatPeopleCount = PreferenceController::chatPeopleCount();
    m_chatPeopleCountTextField->setText(QString::number(m_chatPeopleCount));

    m_createRoomBtn->setText(StringAdditions::localized(QStringLiteral("MLS_OpenNewChat")));
    m_createRoomBtn->setStyleSheet(ChatStyle::actionButtonSheet());
    m_masterLanguageBtn->setStyleSheet(ChatStyle::fieldSheet(QStringLiteral("TQChatLanguageBtn")));
    m_guestLanguageBtn->setStyleSheet(ChatStyle::fieldSheet(QStringLiteral("TQChatLanguageBtn")));
    m_yourNameTextField->setStyleSheet(ChatStyle::fieldSheet(QStringLiteral("QLineEdit")));
    m_chatPeopleCountTextField->setStyleSheet(ChatStyle::fieldSheet(QStringLiteral("QLineEdit")));
    m_decorationImgView->setPixmap(
        iconNamed(QStringLiteral("chat_room_decoration")).pixmap(kDecorationSide, kDecorationSide));

    const QString hostTitle = TQChatPrepareWindowViewModel::defaultYourLanguageMLSLang();
    m_masterLanguageBtn->setBtnTitle(hostTitle);
    m_masterLanguageBtn->update();
    m_selectGuestLangTitles.clear();
    // onClickCreateRoom stores this list with the host's language first, which fits the meaning of
    // the first entry here.
    if (const std::optional<QStringList> stored = PreferenceController::chatLanguageIDs()) {
        for (const QString& langID : *stored)
            m_selectGuestLangTitles.append(TQChatPrepareWindowViewModel::mlsLangLocalizedFromLangID(langID));
    }
    // Covers both no stored list and an empty one, so that the list starts with at least the
    // host's language.
    if (m_selectGuestLangTitles.isEmpty())
        m_selectGuestLangTitles.append(hostTitle);
    updateClientLangsBtnTitle();

    m_createRoomBtn->setEnabled(!m_yourNameTextField->text().isEmpty());
    m_yourNameTextField->setFocus();
}

void TQChatPrepareWindowController::fitDecorationToWindowHeight(int windowHeight)
{
    if (windowHeight <= kDecorationMinWindowHeight) {
        m_decorationImgView->hide();
        return;
    }
    // What the fields and the button leave of the window's height, of which the picture takes its share.
    const int rest = windowHeight - (layout()->sizeHint().height() - m_decorationImgView->sizeHint().height());
    // With 150 pixels left the side is 120; from 200 upwards the cap of 160 holds. A negative rest
    // counts as 0.
    const int side = std::min(kDecorationSide, int(std::floor(std::max(rest, 0) * kDecorationShare)));
    m_decorationImgView->setPixmap(iconNamed(QStringLiteral("chat_room_decoration")).pixmap(side, side));
    m_decorationImgView->show();
}

void TQChatPrepareWindowController::updateClientLangsBtnTitle()
{
    m_guestLanguageBtn->setBtnTitle(m_selectGuestLangTitles.join(kTitleSeparator));
    m_guestLanguageBtn->update();
}

QMenu* TQChatPrepareWindowController::languageMenu(
    TQChatLanguageBtn* button, const TQChatPrepareWindowViewModel::MenuAction& action)
{
    // At most one language menu exists at a time. The pointer is null once an earlier menu has
    // deleted itself, and deleting null does nothing.
    delete m_langsMenu.data();
    auto* menu = new QMenu(this);
    // Dropped once it closes; the chosen item's action runs before the deferred deletion.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->addActions(m_viewModel.chatLanguageMenuItemsForAction(action, true, menu));
    menu->setMinimumWidth(button->width());
    m_langsMenu = menu;
    return menu;
}

bool TQChatPrepareWindowController::isLanguageItem(const QAction* item) const
{
    // An item whose text has no language ID is not a language and gets no check mark.
    return !item->isSeparator() && !m_viewModel.langIDFromMLSLang(item->text()).isEmpty();
}

void TQChatPrepareWindowController::onClickMasterLanguageBtn()
{
    // The menu's action holds a guarded pointer, so it does nothing if the form is gone by then.
    QPointer<TQChatPrepareWindowController> self(this);
    QMenu* menu = languageMenu(m_masterLanguageBtn, [self](QAction* item) {
        if (self)
            self->onClickYourLanguageMenuItem(item);
    });
    for (QAction* item : menu->actions()) {
        if (!isLanguageItem(item))
            continue;
        item->setCheckable(true);
        item->setChecked(item->text() == m_masterLanguageBtn->btnTitle());
    }
    // popup returns at once, so the menu has to outlive this method; it goes when it hides.
    menu->popup(m_masterLanguageBtn->mapToGlobal(QPoint(0, m_masterLanguageBtn->height() + kMenuGap)));
}

void TQChatPrepareWindowController::onClickGuestLanguageBtn()
{
    QPointer<TQChatPrepareWindowController> self(this);
    QMenu* menu = languageMenu(m_guestLanguageBtn, [self](QAction* item) {
        if (self)
            self->onClickGuestLanguageMenuItem(item);
    });
    const QString& hostTitle = m_masterLanguageBtn->btnTitle();
    // The host's own entry counts towards the limit, since it is part of the list.
    const bool full = m_selectGuestLangTitles.size() >= kMaxRoomLanguages;
    for (QAction* item : menu->actions()) {
        if (!isLanguageItem(item))
            continue;
        const bool chosen = m_selectGuestLangTitles.contains(item->text());
        item->setCheckable(true);
        item->setChecked(chosen);
        // The host's language is shown ticked but cannot be unticked here. Once the list is full,
        // only chosen languages stay enabled, so the user can remove one but not add another.
        item->setEnabled(item->text() != hostTitle && (chosen || !full));
    }
    menu->popup(m_guestLanguageBtn->mapToGlobal(QPoint(0, m_guestLanguageBtn->height() + kMenuGap)));
}

void TQChatPrepareWindowController::onClickYourLanguageMenuItem(QAction* item)
{
    const QString title = item->text();
    m_masterLanguageBtn->setBtnTitle(title);
    m_masterLanguageBtn->update();
    // The old host language leaves the first place and the new one takes it. From English, French,
    // German, choosing German leaves French, German and then swaps to German, French; choosing
    // Spanish gives Spanish, French, German. Swapping an entry that is already present avoids a
    // duplicate.
    if (!m_selectGuestLangTitles.isEmpty())
        m_selectGuestLangTitles.removeFirst();
    const qsizetype position = m_selectGuestLangTitles.indexOf(title);
    if (position >= 0)
        m_selectGuestLangTitles.swapItemsAt(position, 0);
    else
        m_selectGuestLangTitles.prepend(title);
    m_viewModel.addRecentLangID(m_viewModel.langIDFromMLSLang(title));
    updateClientLangsBtnTitle();
}

void TQChatPrepareWindowController::onClickGuestLanguageMenuItem(QAction* item)
{
    const QString title = item->text();
    // A toggle: removeOne returns false when the title was not in the list, and then it is added.
    // Only an added language is recorded as recent.
    if (!m_selectGuestLangTitles.removeOne(title)) {
        m_selectGuestLangTitles.append(title);
        m_viewModel.addRecentLangID(m_viewModel.langIDFromMLSLang(title));
    }
    updateClientLangsBtnTitle();
}

void TQChatPrepareWindowController::controlTextDidChange()
{
    // Only emptiness is tested here. A count such as "abc" enables the button and is turned down
    // by checkInputValid on the press.
    m_createRoomBtn->setEnabled(
        !m_requestRunning && !m_yourNameTextField->text().isEmpty() && !m_chatPeopleCountTextField->text().isEmpty());
}

bool TQChatPrepareWindowController::checkInputValid()
{
    const QString digits = digitsOf(m_chatPeopleCountTextField->text());
    bool read = false;
    // The conversion fails for an empty string and for a number too large for 64 bits, so both end
    // in the alert below.
    const quint64 count = digits.toULongLong(&read);
    if (read && count >= kMinPeopleCount && count <= kMaxPeopleCount) {
        // The field is rewritten to the digits that were read, so the user sees the count that is
        // sent: "1 0" becomes "10".
        m_chatPeopleCountTextField->setText(digits);
        m_chatPeopleCount = count;
        return true;
    }
    AlertController::showAlertWithMessage(chatLocalized(QStringLiteral("MLS_ChatRoomPeopleCountPlaceholder")));
    m_chatPeopleCountTextField->setText(QString::number(m_chatPeopleCount));
    return false;
}

QStringList TQChatPrepareWindowController::supportedLanguages() const
{
    const QString& hostTitle = m_masterLanguageBtn->btnTitle();
    // The host's language always comes first and is skipped in the loop, so it is not sent twice:
    // for host English and the titles English, French, the result is the IDs of English and
    // French.
    QStringList languages {m_viewModel.langIDFromMLSLang(hostTitle)};
    for (const QString& title : m_selectGuestLangTitles) {
        if (title != hostTitle)
            languages.append(m_viewModel.langIDFromMLSLang(title));
    }
    return languages;
}

void TQChatPrepareWindowController::setRequestRunning(bool running)
{
    // Set before the call, because controlTextDidChange reads the flag to decide on the button.
    m_requestRunning = running;
    controlTextDidChange();
}

void TQChatPrepareWindowController::onClickCreateRoom()
{
    // One request at a time: a second press would create a second room.
    if (m_requestRunning || !checkInputValid())
        return;
    // Languages and count are fixed here, after the check. The fields stay editable while the
    // request runs, and the reply must store what was sent, not what the form shows by then.
    const QString hostLanguage = m_viewModel.langIDFromMLSLang(m_masterLanguageBtn->btnTitle());
    const QStringList languages = supportedLanguages();
    const quint64 count = m_chatPeopleCount;
    setRequestRunning(true);
    const QPointer<TQChatPrepareWindowController> self(this);
    CXAIAsistantRestDataController::shareDataController().createRoomWithCreateChatAction(m_roomAction,
        m_yourNameTextField->text(), hostLanguage, languages, count,
        [self, hostLanguage, languages, count](
            const std::shared_ptr<TQTChatInfoResponse>& reply, const ErrorPtr& error) {
            // These choices are saved even when the form has been closed in the meantime, as they
            // need nothing from it.
            if (!error && reply && (reply->status == kStatusDone || reply->status == kStatusAccepted)) {
                PreferenceController::setChatMasterLanguageID(hostLanguage);
                PreferenceController::setChatLanguageIDs(languages);
                PreferenceController::setChatPeopleCount(count);
            }
            // The form is touched on the main queue only, and the guarded pointer is tested there,
            // right before use.
            MainQueue::async([self, reply, error] {
                if (self)
                    self->handleRoomReply(reply, error);
            });
        });
}

void TQChatPrepareWindowController::handleRoomReply(
    const std::shared_ptr<TQTChatInfoResponse>& reply, const ErrorPtr& error)
{
    // This has to come first: the repeated requests below go through onClickCreateRoom, which
    // returns at once while the flag is set.
    setRequestRunning(false);
    // Here the user decides between continuing the existing room and opening a new one, and the
    // request is sent again with that action. The return keeps this error from being shown as
    // well.
    if (error && error->code() == kCodeRoomExists) {
        const bool continueRoom = AlertController::showConfirmAlertWithOkTitle(
            StringAdditions::localized(QStringLiteral("MLS_ContinueChat")),
            StringAdditions::localized(QStringLiteral("MLS_OpenNewChat")),
            StringAdditions::localized(QStringLiteral("MLS_ContinueOrNewChat")));
        m_roomAction = continueRoom ? MainWindowViewModel::kActionContinue : MainWindowViewModel::kActionNew;
        onClickCreateRoom();
        return;
    }
    if (error) {
        requestShowError(error);
        return;
    }
    // requestSendChatResponse reads the reply's data without a check of its own, so it may only be
    // called when this is true.
    const bool hasRoom = reply && reply->data && !reply->data->ID.isEmpty() && !reply->data->token.isEmpty();
    // Without a reply the status is 0, which matches no branch and ends in the alert.
    const qint64 status = reply ? reply->status : 0;
    // An accepted status for a request without an action is asked again as a new room, even if the
    // reply holds one. The action is then kActionNew, so a second accepted status with a room goes
    // to the next branch instead of repeating.
    if (status == kStatusAccepted && m_roomAction == MainWindowViewModel::kActionNone) {
        m_roomAction = MainWindowViewModel::kActionNew;
        onClickCreateRoom();
    } else if (hasRoom && (status == kStatusDone || status == kStatusAccepted)) {
        requestSendChatResponse(*reply);
    } else {
        // An answer without a room, or with a status the form does not know, must not pass in silence.
        AlertController::showAlertWithMessage(chatLocalized(QStringLiteral("MLS_ChatRoomUnexpectedReply")));
    }
}

void TQChatPrepareWindowController::requestSendChatResponse(const TQTChatInfoResponse& reply)
{
    // Only a new room is logged as created; continuing one is not.
    if (m_roomAction == MainWindowViewModel::kActionNew)
        m_matomoController.sendLogWithFeature(CXAIAsistantMatomoController::FeatureChatCreate);
    PreferenceController::setChatMasterName(m_yourNameTextField->text());
    // The member is emptied before the call, so the handler runs at most once, even if it leads
    // back into this form. It gets the room before the window closes.
    if (const ChatRoomCompletionHandler handler = std::exchange(m_completionHandler, nullptr))
        handler(reply.data->ID, reply.data->token, nullptr);
    requestCloseWindow();
}

void TQChatPrepareWindowController::requestShowError(const ErrorPtr& error)
{
    // The form stays open with its input, and the button is already released, so the user can try
    // again.
    AlertController::showErrorIfNeeded(error);
}

void TQChatPrepareWindowController::requestCloseWindow()
{
    close();
}
