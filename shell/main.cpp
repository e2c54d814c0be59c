#include "assistant/CXAIAsistantFlowController.h"
#include "assistant/chat/ChatCoordinator.h"
#include "assistant/chat/ChatPrepareCoordinator.h"
#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/UniversalLanguageIDTranslateController.h"
#include "dictionary/lingoes/LingoesDictionaryTranslationEngine.h"
#include "dictionary/speech/AppleTextToSpeechEngine.h"
#include "dictionary/stardict/StarDictDictionaryTranslationEngine.h"
#include "dictionary/webpage/OnlineEngineRegistration.h"
#include "foundation/widgets/IconNamed.h"
#include "ocr/interface/OcrEngineSetup.h"
#include "shell/MainWindowController.h"
#include "shell/analytics/LorimelMacMatomoController.h"
#include "shell/pairing/QRCodeCoordinator.h"
#include "shell/startup/AppDelegate.h"
#include "shell/startup/SingleInstance.h"
#include "shell/startup/WebEngineEnvironment.h"
#include "shell/startup/WebEngineSandbox.h"
#include "translation/panel/TranslationWindowCoordinator.h"

#include <QApplication>

namespace {

// The "aitq:" link the desktop started the program with; empty when none.
QString linkArgument(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QStringLiteral("aitq:"), Qt::CaseInsensitive))
            return argument;
    }
    return QString();
}

// Every engine is known before a window asks the dictionary for engine names or languages.
void registerDictionaryEngines()
{
    CXDictionaryTranslationController& dictionary = CXDictionaryTranslationController::sharedInstance();
    registerOnlineEngines(dictionary);
    AppleTextToSpeechEngine::registerEngineClass(dictionary);
    StarDictDictionaryTranslationEngine::registerEngineClass(dictionary);
    LingoesDictionaryTranslationEngine::registerEngineClass(dictionary);
}

} // namespace

int main(int argc, char* argv[])
{
    // The guide window and the online dictionary's pages use the web engine, which needs the contexts
    // shared before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The environment changes only here, before any thread starts: worker threads read it while they
    // resolve host names, and the first web page may come after the first request.
    WebEngineEnvironment::prepare(WebEngineSandbox::runningAsRoot());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvalis"));
    QApplication::setApplicationName(QStringLiteral("AI Lorimel"));
    QApplication::setApplicationVersion(QStringLiteral(LORIMEL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(iconNamed(QStringLiteral("img_logo")));

    // A second start hands its link to the running program and ends.
    const QString link = linkArgument(QApplication::arguments());
    SingleInstance instance(SingleInstance::defaultName());
    if (instance.sendToRunningInstance(link))
        return 0;

    // The dictionary reduces words to their base forms and imports StarDict indexes through the OCR
    // engine.
    installOcrEngine();
    registerDictionaryEngines();
    // The analytics name languages by the dictionary's short codes.
    LorimelMacMatomoController::setLanguageCodeConverter(
        &UniversalLanguageIDTranslateController::cxLanguageIDbyMLSLanguageID);
    MainWindowController toolBar;
    ShellWindowServices services;
    services.qrCode = [](const CoordinatorInfos& infos) { return std::make_shared<QRCodeCoordinator>(infos); };
    services.translation
        = [](const CoordinatorInfos& infos) { return std::make_shared<TranslationWindowCoordinator>(infos); };
    // The assistant's flow is process-wide; the services only point at it.
    services.assistant
        = std::shared_ptr<AIAsistantFlow>(&CXAIAsistantFlowController::sharedFlowController(), [](AIAsistantFlow*) {});
    services.chatPrepare
        = [](const CoordinatorInfos& infos) { return std::make_shared<ChatPrepareCoordinator>(infos); };
    services.chat = [](const CoordinatorInfos& infos) { return std::make_shared<ChatCoordinator>(infos); };
    toolBar.viewModel().setWindowServices(std::move(services));
    AppDelegate delegate(&toolBar);
    toolBar.awakeFromNib();
    toolBar.windowDidLoad();
    delegate.applicationWillFinishLaunching();
    instance.listen([&](const QString& message) {
        if (message.isEmpty())
            toolBar.mainViewControllerDidMaximizeWindow();
        else
            delegate.handleURLEvent(message);
    });
    toolBar.show();
    delegate.applicationDidFinishLaunching();
    if (!link.isEmpty())
        delegate.handleURLEvent(link);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&] { delegate.applicationWillTerminate(); });
    return QApplication::exec();
}
