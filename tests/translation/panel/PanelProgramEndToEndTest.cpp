// The translation panel in the running program, as a user meets it: the program is started on a
// private X server against the loopback relay and AI service and pairs with the pen; the user clicks
// the tool bar's button for the panel and the panel's translation button (XTEST pointer events), the
// pen's final voice text lands in the panel while it has the keyboard and is translated, keys typed
// through XTEST are translated once after the pause, and the pen's button types the panel's texts
// into another application's plain X11 text window.
//
// Where the buttons lie is learnt from twins of the program's own widgets built in this process: the
// program lays them out with the same code at the same size.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "penlink/ORVPenService.h"
#include "penlink/PenMessageType.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/toolbar/MainViewController.h"
#include "tests/shell/support/ScriptsFolderGrant.h"
#include "tests/support/WindowLayoutCheck.h"
#include "translation/panel/ORVXTranslationViewModel.h"
#include "translation/panel/ORVXTranslationWindowController.h"
#include "translation/panel/TranslationViewController.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

// Last: the fixture and the text window bring in Xlib, which defines names such as None and Bool as
// macros.
#include "tests/shell/support/ProgramEndToEndFixture.h"
#include "tests/support/XTextWindow.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <optional>

namespace {

constexpr qint64 kGerman = 11;

Window focusedWindow(Display* display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

// Whether a part of a window shows ink: a pixel near black. The panel's busy overlay washes its
// texts out to grey, so black text means a text is shown and the panel is not busy.
bool showsInk(Display* display, Window window, const QRect& part)
{
    XImage* image = XGetImage(display, window, part.x(), part.y(), static_cast<unsigned int>(part.width()),
        static_cast<unsigned int>(part.height()), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool ink = false;
    for (int y = 0; y < part.height() && !ink; ++y) {
        for (int x = 0; x < part.width() && !ink; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const auto channel = [pixel](unsigned long mask) {
                const unsigned long value = pixel & mask;
                return mask == 0 ? 0UL : value / (mask & ~(mask << 1));
            };
            ink = channel(image->red_mask) < 80 && channel(image->green_mask) < 80 && channel(image->blue_mask) < 80;
        }
    }
    XDestroyImage(image);
    return ink;
}

// A picture of a window as the screen shows it, for a person to look at in the test log folder.
QString saveScreenshot(Display* display, Window window, const QString& name)
{
    const QRect rect = screenRect(display, window);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned int>(rect.width()),
        static_cast<unsigned int>(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage picture(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y) & 0xffffff));
    }
    XDestroyImage(image);
    const QString path = testLogFolder() + u'/' + name + QStringLiteral(".png");
    return picture.save(path) ? path : QString();
}

void pressKey(Display* display, KeySym symbol, bool shifted)
{
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode key = XKeysymToKeycode(display, symbol);
    if (shifted)
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
}

// Types ASCII letters, spaces and full stops into the window with the keyboard, one key after another.
void typeText(Display* display, const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            pressKey(display, XK_space, false);
        else if (c == QLatin1Char('.'))
            pressKey(display, XK_period, false);
        else
            pressKey(display, XStringToKeysym(QString(c.toLower()).toLatin1().constData()), c.isUpper());
    }
    XSync(display, False);
}

QByteArray penMessage(PenMessageType type, const QJsonValue& value)
{
    return QJsonDocument(QJsonObject {{QStringLiteral("Type"), qint64(type)}, {QStringLiteral("Value"), value}})
        .toJson(QJsonDocument::Compact);
}

QByteArray finalVoiceText(const QString& text)
{
    return penMessage(
        PenMessageType::VoiceInputContent, QJsonObject {{QStringLiteral("mode"), 1}, {QStringLiteral("text"), text}});
}

PeerReply translationReply(const QString& text)
{
    return PeerReply::json(QJsonDocument(
        QJsonObject {{QStringLiteral("status"), 200}, {QStringLiteral("message"), QStringLiteral("OK")},
            {QStringLiteral("data"),
                text}}).toJson(QJsonDocument::Compact));
}

class PanelProgramEndToEnd : public ProgramEndToEndFixture {
protected:
    PanelProgramEndToEnd()
        : ProgramEndToEndFixture(QSize(1280, 900), true)
    {
    }

    void SetUp() override
    {
        ProgramEndToEndFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CXAIAsistantPreferenceController::setDefaultPreference();
        CXAIAsistantPreferenceController::setShowAlertMsg(false);
        PreferenceController::setWorkAreaText(QString());
        // The pen hears German; the panel translates into English.
        PreferenceController::setPenLanguage(kGerman);
        PreferenceController::setTranslationLangaugeID(QStringLiteral("en"));
        QJsonObject deviceInfo {{QStringLiteral("DeviceModel"), QStringLiteral("LM-100")},
            {QStringLiteral("FirmwareVer"), QStringLiteral("2.1.0")},
            {QStringLiteral("AppVer"), QStringLiteral("1.4.2")}, {QStringLiteral("ProtocolVer"), 3},
            {QStringLiteral("ScanLang"), kGerman}, {QStringLiteral("RightHand"), 1}};
        m_relay.setDeviceInfo(deviceInfo);
        // This process's twin of the panel orders its tool row by the same pen language.
        TQDeviceInfoModel pen;
        pen.scanLang = kGerman;
        ORVPenService::sharedInstance().setInfoModel(pen);
    }

    void TearDown() override
    {
        ProgramEndToEndFixture::TearDown();
        ORVPenService::sharedInstance().setInfoModel(std::nullopt);
    }

    void startAndPair()
    {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(waitFor([&] { return window("AI Lorimel").has_value(); }));
        ASSERT_TRUE(waitFor([&] { return !window("Connect v" LORIMEL_VERSION_TEXT).has_value(); }));
        ASSERT_TRUE(waitFor([&] { return m_relay.connectionCount() > 0; }));
    }

    // Where a widget of a twin window lies on the screen when the program's window stands at `origin`.
    static QPoint centreOf(const QWidget& widget, const QWidget& twin, QPoint origin)
    {
        return origin + widget.mapTo(&twin, widget.rect().center());
    }

    std::optional<Window> window(const QByteArray& title) const
    {
        const std::vector<Window> named = windowsNamed(title);
        return named.empty() ? std::nullopt : std::optional<Window>(named.front());
    }

    QStringList translatedTexts() const
    {
        QStringList texts;
        for (const PeerRequest& request : m_service.requestsTo(AIServicePeer::kTranslatePath))
            texts.append(QJsonDocument::fromJson(request.body)[QStringLiteral("userInput")].toString());
        return texts;
    }
};

TEST_F(PanelProgramEndToEnd, VoiceAndTypedTextAreTranslatedInTheKeyPanelAndSentToAnotherApplication)
{
    ASSERT_NO_FATAL_FAILURE(grantScriptsFolder());
    m_service.script("POST", AIServicePeer::kTranslatePath, translationReply(QStringLiteral("What time is it?")));
    ASSERT_NO_FATAL_FAILURE(startAndPair());

    // The user clicks the tool bar's panel button.
    const std::optional<Window> toolBar = window("AI Lorimel");
    ASSERT_TRUE(toolBar.has_value());
    const QRect toolBarRect = screenRect(m_x, *toolBar);
    MainViewController toolBarTwin;
    toolBarTwin.setFixedSize(toolBarRect.size());
    toolBarTwin.show();
    const auto* panelButton = toolBarTwin.findChild<QToolButton*>(QStringLiteral("btn_ai-proofread"));
    ASSERT_NE(panelButton, nullptr);
    click(m_x, centreOf(*panelButton, toolBarTwin, toolBarRect.topLeft()));
    ASSERT_TRUE(waitFor([&] { return window(ORVXTranslationWindowController::kWindowTitle.toLatin1()).has_value(); }))
        << "the panel did not open";
    const Window panelWindow = *window(ORVXTranslationWindowController::kWindowTitle.toLatin1());
    // The panel takes the keyboard as it opens.
    ASSERT_TRUE(waitFor([&] { return focusedWindow(m_x) == panelWindow; }));

    // The user turns to the translation layout with the panel's own button.
    ORVXTranslationWindowController panelTwin;
    panelTwin.show();
    const QRect simple = screenRect(m_x, panelWindow);
    EXPECT_EQ(simple.height(), ORVXTranslationViewModel::windowHeightForLayout(0));
    click(m_x, centreOf(*panelTwin.translationViewController().translationButton(), panelTwin, simple.topLeft()));
    ASSERT_TRUE(waitFor([&] { return screenRect(m_x, panelWindow).height() > simple.height(); }))
        << "the translation layout did not open";
    // The beginning of the translation's first line, where the shown translation starts.
    panelTwin.translationViewController().translationButton()->click();
    const QWidget* translationView = panelTwin.translationViewController().translationTextView();
    const QRect translationStart(translationView->mapTo(&panelTwin, QPoint(0, 0)), QSize(60, 40));
    // Empty once the grown window is painted.
    ASSERT_TRUE(waitFor([&] { return !showsInk(m_x, panelWindow, translationStart); }));

    // The pen's final voice text lands in the panel, which has the keyboard, and is translated.
    const QString spoken = QStringLiteral("Wie spät ist es?");
    m_relay.pushPenMessage(finalVoiceText(spoken));
    ASSERT_TRUE(waitFor([&] { return translatedTexts().size() == 1; }));
    EXPECT_EQ(translatedTexts(), QStringList {spoken});
    EXPECT_EQ(QJsonDocument::fromJson(
                  m_service.requestsTo(AIServicePeer::kTranslatePath).first().body)[QStringLiteral("targetLanguage")]
                  .toString(),
        "en");
    // While it translates, the panel takes no keys: the user types once the translation shows.
    ASSERT_TRUE(waitFor([&] { return showsInk(m_x, panelWindow, translationStart); }))
        << "the translation is not shown";
    EXPECT_FALSE(showsInk(m_x, panelWindow, translationStart.translated(175, 0).adjusted(0, 0, 20, 0)));

    // Keys typed into the panel are translated once, after the pause, not once per key.
    m_service.script(
        "POST", AIServicePeer::kTranslatePath, translationReply(QStringLiteral("What time is it? Thank you.")));
    ASSERT_EQ(focusedWindow(m_x), panelWindow);
    typeText(m_x, QStringLiteral(" Danke."));
    const QString typed = spoken + QStringLiteral(" Danke.");
    ASSERT_TRUE(waitFor([&] { return translatedTexts().size() >= 2; }));
    EXPECT_EQ(translatedTexts(), (QStringList {spoken, typed}));
    // The longer second translation reaches where the first one ended: ink there is the new text, not
    // the old one still on the screen.
    const QRect pastFirstTranslation = translationStart.translated(175, 0).adjusted(0, 0, 20, 0);
    ASSERT_TRUE(waitFor([&] { return showsInk(m_x, panelWindow, pastFirstTranslation); }))
        << "the second translation is not shown";
    EXPECT_FALSE(saveScreenshot(m_x, panelWindow, QStringLiteral("program-translation-panel")).isEmpty());

    // The user clicks into another application and presses the pen's button: the panel's texts are
    // typed there. Until the program has seen the keyboard leave, the panel refuses with an alert,
    // which takes the keyboard; it is dismissed and the button pressed again.
    XTextWindow editor([&] { return clipboardText(m_x); });
    ASSERT_TRUE(editor.open());
    const Window editorWindow = focusedWindow(m_x);
    const QString expected = QStringLiteral("%1\n\n%2\n\n%3\n\nWhat time is it? Thank you.")
                                 .arg(TranslationViewController::text(QStringLiteral("MLS_SourceLangauge")), typed,
                                     TranslationViewController::text(QStringLiteral("MLS_TargetLanguage")));
    for (int attempt = 0; attempt < 5 && editor.text().isEmpty(); ++attempt) {
        XSetInputFocus(m_x, editorWindow, RevertToParent, CurrentTime);
        XSync(m_x, False);
        m_relay.pushPenMessage(penMessage(PenMessageType::ButtonClick, 0));
        ASSERT_TRUE(waitFor([&] {
            editor.readEvents();
            return !editor.text().isEmpty() || focusedWindow(m_x) != editorWindow;
        }));
        if (editor.text().isEmpty()) {
            const Window alert = focusedWindow(m_x);
            pressKey(m_x, XK_Escape, false);
            XSync(m_x, False);
            ASSERT_TRUE(waitFor([&] { return focusedWindow(m_x) != alert; }));
        }
    }
    ASSERT_TRUE(waitFor([&] {
        editor.readEvents();
        return editor.text() == expected;
    })) << editor.text().toStdString();
    EXPECT_EQ(translatedTexts().size(), 2);
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

} // namespace
